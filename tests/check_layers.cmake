# Fails when a source file includes a header of a layer above its own:
#   engine/                 nothing of generic/ or linkolo/
#   generic/                nothing of linkolo/
#   generic/base            only the engine and generic/base
#   generic/format, model   nothing of generic/gui, nothing of generic/app
#                           but the notification names and the update payload;
#                           the formats nothing of generic/model either
# Usage: cmake -DROOT=dir [-DEXPECT="path:include;..."] -P check_layers.cmake
# With EXPECT the check passes only when it finds exactly those breaches
# (used to show that it finds them).
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()

set(allowed_app_headers "generic/app/BrGenNotifications.h" "generic/app/BrGenModelUpdateNotification.h")

# Sets `out` to the reason why `file` (relative to ROOT) may not include
# `header`, or to "" when it may.
function(layer_breach file header out)
  set(reason "")
  if(file MATCHES "^engine/" AND header MATCHES "^(generic|linkolo)/")
    set(reason "the engine knows nothing of the framework or the game")
  elseif(file MATCHES "^generic/" AND header MATCHES "^linkolo/")
    set(reason "the framework knows nothing of the game")
  elseif(file MATCHES "^generic/base/" AND header MATCHES "^generic/" AND NOT header MATCHES "^generic/base/")
    set(reason "generic/base stands on the engine alone")
  elseif(file MATCHES "^generic/(format|model)/" AND header MATCHES "^generic/gui/")
    set(reason "formats and model know nothing of the view")
  elseif(file MATCHES "^generic/(format|model)/" AND header MATCHES "^generic/app/")
    list(FIND allowed_app_headers "${header}" at)
    if(at EQUAL -1)
      set(reason "formats and model take only the notification names and payload from generic/app")
    endif()
  elseif(file MATCHES "^generic/format/" AND header MATCHES "^generic/model/")
    set(reason "the formats sit below the model")
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp"
  "${ROOT}/generic/*.h" "${ROOT}/generic/*.cpp"
  "${ROOT}/linkolo/*.h" "${ROOT}/linkolo/*.cpp")
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources under ${ROOT}")
endif()

set(found "")
foreach(file IN LISTS sources)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
    layer_breach("${file}" "${header}" reason)
    if(reason)
      list(APPEND found "${file}:${header}")
      message(STATUS "${file} includes ${header}: ${reason}")
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECT)
  list(SORT found)
  set(expected ${EXPECT})
  list(SORT expected)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "breaches found: ${found}\nexpected: ${expected}")
  endif()
  message(STATUS "the ${count} files hold exactly the expected breaches")
elseif(found)
  message(FATAL_ERROR "layering broken: ${found}")
else()
  message(STATUS "layering holds in ${count} files")
endif()
