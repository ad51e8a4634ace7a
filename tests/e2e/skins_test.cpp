// Backgrounds on the real exe: the template written and shown in Explorer, the user's picture winning
// at start, and 图形按钮6 stepping the skin number round and deleting the user's picture.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"

using namespace e2e;

namespace {

const std::string kCustom = "霜岭订阅版霜岭图.jpg";

TEST(Skins, TemplateThenNextSkinDeletesTheCustomPictureAndWrapsToOne) {
  ProgramDir dir;
  const std::wstring log = dir.path().wstring() + L"\\commands.txt";
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", log.c_str());
  dir.write("sl.ini", "[skin]\r\ndefault=15\r\n");
  {
    App app = App::start(dir);
    EXPECT_EQ(app.control("编辑框_自定义背景").text(), "");
    app.control("button_do_set").click();
    app.control("按钮_自定背景设置").post_click();
    MsgBox question = app.wait_message_box("霜岭挂机订阅版8.97提示");
    EXPECT_EQ(question.text.rfind("是否生成背景图片模板？", 0), 0u) << question.text;
    question.press(IDYES);
    ASSERT_TRUE(wait_until([&] { return dir.exists("commands.txt"); }, 3000ms));
    const std::string shown = dir.read("commands.txt");
    EXPECT_EQ(shown.rfind("explorer /select,\"", 0), 0u) << shown;
    EXPECT_NE(shown.find(kCustom + "\"\r\n"), std::string::npos) << shown;
    ASSERT_TRUE(dir.exists(kCustom));
    EXPECT_EQ(dir.read(kCustom).substr(0, 3), "\xFF\xD8\xFF") << "a JPEG";
    app.close();
    ASSERT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);

  // The picture wins at the next start; the next skin after 15 is 1, and the picture goes.
  App app = App::start(dir);
  EXPECT_NE(app.control("编辑框_自定义背景").text().find(kCustom), std::string::npos);
  app.control("图形按钮6").click();
  EXPECT_FALSE(dir.exists(kCustom));
  EXPECT_EQ(app.control("编辑框_自定义背景").text(), "");
  EXPECT_NE(dir.read("sl.ini").find("default=1\r\n"), std::string::npos) << dir.read("sl.ini");
  app.control("图形按钮6").click();
  EXPECT_NE(dir.read("sl.ini").find("default=2\r\n"), std::string::npos);
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

}  // namespace
