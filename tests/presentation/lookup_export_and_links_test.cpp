// The skin table's export (size, contents, the clamp of a rectangle larger than its target, the
// space key), the picture that draws outside masks, and the links: configured web addresses
// only, through the installed browser.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/browser.h"
#include "core/game_config.h"
#include "economy/skin_catalogue.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "presentation/custom_mask_ui.h"
#include "presentation/open_link.h"
#include "presentation/save_shader_texture.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Each test gets a store in a temporary folder of its own process and a scene that reaches it
// through SceneServices. The console echo of the log is off while a test runs.
class LookupExportTest : public ::testing::Test {
 protected:
  static SceneServices Services(PreferenceStore* prefs) {
    SceneServices s;
    s.prefs = prefs;
    return s;
  }
  // The comma expression empties the folder before the store opens it, so a picture left behind by
  // an earlier run with the same process id can't pass for a fresh export.
  LookupExportTest()
      : dir(fs::temp_directory_path() / ("skylift-lut-" + std::to_string(::getpid()))),
        store((fs::remove_all(dir), PreferenceStore::Open(dir))),
        scene(Services(store.get())) {
    Log::SetConsoleEcho(false);
  }
  ~LookupExportTest() override {
    Log::SetConsoleEcho(true);
    fs::remove_all(dir);
  }
  // The length is set before EndBuild, so it is in place when the first frame makes the export.
  SaveShaderTexture& Build(int length) {
    scene.BeginBuild();
    SaveShaderTexture& save = AddSkinLookupExport(scene);
    save.TextureLength = length;
    scene.EndBuild();
    return save;
  }
  fs::path File() const { return dir / "SkinLut.png"; }

  // The order of these members matters. The folder path must exist before the store opens it, and
  // the scene, which holds a bare pointer to the store, is destroyed before it.
  fs::path dir;
  std::unique_ptr<PreferenceStore> store;
  Scene scene;
};

TEST_F(LookupExportTest, WritesThePictureAtStartTheSizeOfTheLookupRectangle) {
  struct Case {
    int length;
    bool clamped;
  };
  // The target is 128 x 128, so 128 just fits, 64 takes a part of it and 1024 reaches beyond it.
  for (const Case c : {Case{128, false}, Case{64, false}, Case{1024, true}}) {
    SCOPED_TRACE(c.length);
    // Without this, a failed export would go unnoticed, because Load would read the picture of the
    // case before.
    fs::remove(File());
    LogCapture log;
    Build(c.length);
    scene.RunFrame(1.f / 60);
    const Picture png = Picture::Load(File());
    ASSERT_EQ(png.width, c.length);
    ASSERT_EQ(png.height, c.length);
    EXPECT_EQ(log.Contains("is clamped to the render target's 128 x 128"), c.clamped);
    // The rectangle starts at the lower-left corner: the bottom row is the last skin's, its
    // first cell that skin's body colour.
    const Color body = SkinAt(kSkinCount - 1).palette.body;
    // Picture rows count from the top, so the lower-left corner is row length - 1, for example row
    // 63 when the length is 64.
    const Rgba8 corner = png.At(0, c.length - 1);
    EXPECT_NEAR(corner.r, body.r * 255, 1);
    EXPECT_NEAR(corner.g, body.g * 255, 1);
    EXPECT_EQ(corner.a, 255);
    // What lies beyond the target is left clear, not read.
    if (c.clamped) {
      // At length 1024 the target covers columns 0 to 127 and rows 896 to 1023. The first point
      // lies beyond it both ways, the second only to the right, and (127, 896) is the covered
      // area's own top right corner, still opaque.
      EXPECT_EQ(png.At(c.length - 1, 0).a, 0);
      EXPECT_EQ(png.At(200, c.length - 1).a, 0);
      EXPECT_EQ(png.At(127, c.length - 128).a, 255);
    }
  }
}

TEST_F(LookupExportTest, TheSpaceKeyExportsAgain) {
  Build(128);
  scene.RunFrame(1.f / 60);
  ASSERT_TRUE(fs::remove(File()));
  // A frame without the key must not bring the file back, which shows that the start export runs
  // once and not on each frame.
  scene.RunFrame(1.f / 60);
  EXPECT_FALSE(fs::exists(File()));
  scene.input().KeyDown(Key::Space);
  scene.input().BeginFrame();
  scene.RunFrame(1.f / 60);
  EXPECT_TRUE(fs::exists(File()));
}

// The scene is given no services, so there is no folder to write to. Save is called directly,
// without running a frame, and must return false yet still fill its texture.
TEST(LookupExport, AStoreInMemoryHasNoDataFolderToWriteTo) {
  Scene scene;
  scene.BeginBuild();
  SaveShaderTexture& save = AddSkinLookupExport(scene);
  scene.EndBuild();
  LogCapture log;
  EXPECT_FALSE(save.Save());
  EXPECT_TRUE(log.Contains("no data folder"));
  EXPECT_EQ(save.texture.width, 128) << "the picture is still made";
}

TEST(CustomMaskUI, DrawsOutsideTheMaskWhateverTheBaseMaterialSays) {
  for (const bool maskable : {true, false}) {
    CustomMaskUI picture(ImageDef{.maskable = maskable});
    const UiMaterial material = picture.MaterialForRendering();
    EXPECT_EQ(material.GetInt("_StencilComp"), 6);
    // The qualified call goes past the override to the base class, whose own value must still
    // depend on maskable after the override has run.
    EXPECT_EQ(picture.Image::MaterialForRendering().GetInt("_StencilComp"), maskable ? 3 : 8)
        << "the base material is left as it was";
  }
}

// Keeps a reference to the caller's list, so that list must outlive the last call to Open.
class RecordingBrowser : public Browser {
 public:
  explicit RecordingBrowser(std::vector<std::string>& opened) : opened_(opened) {}
  bool Open(std::string_view url) override {
    opened_.emplace_back(url);
    return true;
  }

 private:
  std::vector<std::string>& opened_;
};

// Both links are tried in each case, and the list must match exactly, in order. A missing address
// or one with another scheme such as file: must not reach the browser, while plain http is
// accepted.
TEST(OpenLink, OpensOnlyConfiguredWebAddresses) {
  struct Case {
    const char* config;
    std::vector<std::string> opened;  // by OpenVideoChannel, then OpenStorePage
    // Null when the case expects no particular message.
    const char* log;
  };
  const Case cases[] = {
      {R"({"links": {"VideoChannelUrl": "https://video.example/maker",
                     "StorePageUrl": "https://store.example/skylift"}})",
       {"https://video.example/maker", "https://store.example/skylift"},
       nullptr},
      {R"({"links": {"StorePageUrl": "http://store.example/skylift"}})",
       {"http://store.example/skylift"},
       "no address configured for VideoChannelUrl"},
      {R"({"links": {"VideoChannelUrl": "file:///etc/passwd", "StorePageUrl": "javascript:x"}})",
       {},
       "VideoChannelUrl is not a web address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    std::string error;
    auto config = GameConfig::Parse(c.config, error);
    ASSERT_TRUE(config) << error;
    InstallGameConfig(*config);
    std::vector<std::string> opened;
    // Each case needs a new browser, because the recorder is bound to that case's own list.
    InstallBrowser(std::make_unique<RecordingBrowser>(opened));
    Scene scene;
    OpenLink& link = scene.CreateObject("Links").AddComponent<OpenLink>();
    LogCapture log;
    link.OpenVideoChannel();
    link.OpenStorePage();
    EXPECT_EQ(opened, c.opened);
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log));
    }
  }
  // Browser and configuration are installed for the whole process, and the last recorder refers to
  // a list that is gone by now, so both are reset before other tests run.
  InstallBrowser(nullptr);
  InstallGameConfig(GameConfig{});
}

// Reads the configuration from the source tree and asks for https, which is stricter than what the
// link itself accepts.
TEST(OpenLink, TheGamesOwnConfigurationNamesBothAddresses) {
  const GameConfig config = GameConfig::Load(fs::path(SKYLIFT_SOURCE_DIR) / "assets/config.json");
  InstallGameConfig(config);
  EXPECT_TRUE(OpenLink::ConfiguredUrl("VideoChannelUrl").starts_with("https://"));
  EXPECT_TRUE(OpenLink::ConfiguredUrl("StorePageUrl").starts_with("https://"));
  InstallGameConfig(GameConfig{});
}

// With null installed, TheBrowser still returns an object that can be called; its Open returns
// false and logs the address.
TEST(OpenLink, WithoutABrowserNothingOpensAndTheLogSaysSo) {
  InstallBrowser(nullptr);
  LogCapture log;
  EXPECT_FALSE(TheBrowser().Open("https://store.example/skylift"));
  EXPECT_TRUE(log.Contains("not opening https://store.example/skylift"));
}

}  // namespace
}  // namespace sky
