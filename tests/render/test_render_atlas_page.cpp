// The atlas page a texture lives in, as the batching sees it: textures of
// one page name it alike, a standalone texture names none.
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "tests/render/scene_render_support.h"

namespace {

using engine::Color4B;
using engine::Texture2D;

class AtlasPageRenderTest : public scene_render_test::SceneRenderTest {};

TEST_F(AtlasPageRenderTest, TexturesOfOnePageNameItAlikeAndStandaloneOnesNameNone) {
    const std::vector<Color4B> texels(12 * 8, Color4B(10, 200, 30, 255));
    Texture2D* a = Texture2D::createWithDataInAtlas(texels.data(), 12, 8, true);
    Texture2D* b = Texture2D::createWithDataInAtlas(texels.data(), 12, 8, true);
    Texture2D* alone = Texture2D::createWithData(texels.data(), 12, 8, true);
    ASSERT_TRUE(a && b && alone);
    ASSERT_TRUE(a->isInAtlas() && b->isInAtlas());
    EXPECT_NE(a->getAtlasPage(), nullptr);
    EXPECT_EQ(a->getAtlasPage(), b->getAtlasPage());
    EXPECT_EQ(alone->getAtlasPage(), nullptr);
}

}  // namespace
