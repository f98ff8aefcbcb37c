// The development scenes, opened by the real executable and driven through its control channel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/game_process.h"
#include "support/harness.h"
#include "ws_echo/echo_server.h"

namespace e2e {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Headless frames take no real time, so network answers are waited for frame by frame.
bool TextBecomes(GameProcess& g, const std::string& path, const std::string& want, double seconds = 10.0) {
    // The limit is real time on the steady clock, so a change of the system time can't stretch or
    // cut it. A number of frames would not bound the wait, because it says nothing about how long
    // the server had to answer.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // A failed frame ends the wait at once: without new frames the text can't change any more.
        if (!g.Frames(1)) return false;
        if (g.Text(path) == want) return true;
        // Without this pause the loop would send frame and text commands back to back, keeping the
        // game and the test busy while the answer is still on its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A PNG file starts with the byte 0x89 followed by the letters PNG, so three characters are
// compared from position 1. The file must hold at least one byte, because compare throws
// std::out_of_range when its start lies past the end.
bool IsPng(const std::string& file) { return ReadFile(file).compare(1, 3, "PNG") == 0; }

TEST(WSConsoleScene, ATypedMessageComesBackFromTheEchoServer) {
    ws_echo::EchoServer server;
    std::string error;
    // Port 0 lets the system pick a free port, so parallel runs don't collide; port() gives the
    // chosen one for the scene below.
    ASSERT_TRUE(server.Start(0, error)) << error;
    // The scene as shipped, pointed at this test's server.
    TempDir data, resources;
    std::string scene = ReadFile(testing_support::SourceResources() + "/Scenes/WSConsole.json");
    // Every occurrence is replaced, searching from the start each time. 14 is the length of the
    // old address with its port; the new text may be longer, as with a five-digit port.
    for (size_t at; (at = scene.find("127.0.0.1:8080")) != std::string::npos;)
        scene.replace(at, 14, "127.0.0.1:" + std::to_string(server.port()));
    WriteFile(resources / "Scenes/WSConsole.json", scene);

    GameProcess g(data.str(), "skip", {"--resources", resources.str(), "--scene", "WSConsole"});
    ASSERT_TRUE(g.Frames(1));
    // With nothing after the colon, tree covers the whole scene, whereas click insists on a path.
    std::string tree = g.Tree("scene:");
    // Each part is looked up on its own, so the order of these objects and additions beside them
    // don't matter here.
    for (const char* part : {"WSConsole/Msg:InputField=\"\"", "WSConsole/Connect:Image+Button", "WSConsole/Send:Image+Button",
                             "WSConsole/Close:Image+Button", "WSConsole/Console/Text:Text=\"Message: \""})
        EXPECT_NE(tree.find(part), std::string::npos) << part << " in " << tree;

    const std::string label = "scene:WSConsole/Console/Text";
    ASSERT_TRUE(g.Click("scene:WSConsole/Connect"));
    // The connection is made while frames go on, so the test has to see this text before it sends
    // anything.
    ASSERT_TRUE(TextBecomes(g, label, "Message: Connected")) << g.log();
    ASSERT_TRUE(g.Click("scene:WSConsole/Msg"));  // takes the keyboard
    EXPECT_EQ(g.Do("type hello 世界"), "ok type hello 世界");
    // The space and the digit arrive as single keys after typed text, and the field has to keep
    // both kinds of input in order: "hello 世界", then " ", then "7".
    ASSERT_TRUE(g.Key("Space"));
    ASSERT_TRUE(g.Key("7"));
    ASSERT_TRUE(g.Frames(1));
    EXPECT_EQ(g.Text("scene:WSConsole/Msg"), "hello 世界 7");
    ASSERT_TRUE(g.Click("scene:WSConsole/Send"));
    ASSERT_TRUE(TextBecomes(g, label, "Message: hello 世界 7"));
    TempDir shots;
    EXPECT_EQ(g.Do("screenshot " + (shots / "ws.png").string()), "ok screenshot " + (shots / "ws.png").string());
    EXPECT_TRUE(IsPng((shots / "ws.png").string()));

    // The server closes with a reason: shown, and the next Connect opens a new connection.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(g.Key("Backspace"));  // the field still has the keyboard
    // Ten backspaces empty the field because each removes a whole character and not a byte: "hello
    // 世界 7" has 5 + 1 + 2 + 1 + 1 = 10, although both Chinese characters take three bytes each.
    // One left over would show up in the exact comparison below.
    EXPECT_EQ(g.Do("type /close see you"), "ok type /close see you");
    ASSERT_TRUE(g.Frames(1));  // keys and text arrive with the next frame
    EXPECT_EQ(g.Text("scene:WSConsole/Msg"), "/close see you");
    ASSERT_TRUE(g.Click("scene:WSConsole/Send"));
    // What follows "/close " comes back as the reason and is shown behind the same prefix as an
    // echoed message.
    ASSERT_TRUE(TextBecomes(g, label, "Message: see you")) << g.log();
    ASSERT_TRUE(g.Click("scene:WSConsole/Connect"));
    ASSERT_TRUE(TextBecomes(g, label, "Message: Connected"));
    EXPECT_EQ(g.LogCount("connected"), 2);
    EXPECT_EQ(g.Quit(), 0);
}

TEST(PageDemoScene, PageMgrOpensTheDemonstrationPageIntoALayerAndAgainAfterItCloses) {
    TempDir data, shots;
    GameProcess g(data.str(), "skip", {"--scene", "PageDemo"});
    ASSERT_TRUE(g.Frames(2));
    const std::string page = "scene:UIRoot/UILayer1/Start(Clone)";
    std::string tree = g.Tree("scene:UIRoot");
    // Each part spans several neighbouring entries, so this also pins the order: the page is
    // listed straight after its own layer and before the next layer, with Tips behind the layers.
    for (const char* part : {"UIRoot/UILayer0:Object, UIRoot/UILayer1:Object, UIRoot/UILayer1/Start(Clone):Object",
                             "UIRoot/UILayer2:Object, UIRoot/Tips:Object"})
        EXPECT_NE(tree.find(part), std::string::npos) << part << " in " << tree;
    // No click came before this, so the scene opens the page by itself; the button further down
    // makes the second opening.
    EXPECT_EQ(g.Text(page + "/Panel/Count"), "第 1 次打开");
    const std::string shot = (shots / "page.png").string();
    EXPECT_EQ(g.Do("screenshot " + shot), "ok screenshot " + shot);
    EXPECT_TRUE(IsPng(shot));

    ASSERT_TRUE(g.Click(page + "/Panel/Close"));
    ASSERT_TRUE(g.Frames(1));
    // After closing, the listing holds the layer alone. The page then returns at the same path
    // with its count at 2.
    EXPECT_EQ(g.Tree("scene:UIRoot/UILayer1"), "UIRoot/UILayer1:Object");
    ASSERT_TRUE(g.Click("scene:PageDemo/Open"));
    ASSERT_TRUE(g.Frames(1));
    EXPECT_EQ(g.Text(page + "/Panel/Count"), "第 2 次打开");
    EXPECT_EQ(g.LogCount("StartController Show"), 2);
    EXPECT_EQ(g.LogCount("View AdapteScreen"), 1);  // one page, built once
    EXPECT_EQ(g.Quit(), 0);
}

TEST(SceneCommands, WrongPathsAndKindsGetErrorLines) {
    TempDir data;
    GameProcess g(data.str(), "skip", {"--scene", "WSConsole"});
    ASSERT_TRUE(g.Frames(1));
    struct Case {
        std::string command, answer;
    };
    // All cases go to one game, which works because they are either refused or only read; a case
    // that changes the scene would affect those after it. For click, text and tree the error line
    // repeats the command before ": ", hence the double colon after "click scene:". The type
    // errors don't repeat the text. They cover no text, the bytes FF FE, which never occur in
    // UTF-8, and 01, which is valid UTF-8 but a control character.
    const std::vector<Case> cases = {
        {"click scene:WSConsole/Nope", "error click scene:WSConsole/Nope: nothing at scene:WSConsole/Nope"},
        {"click scene:", "error click scene:: a scene:PATH is needed"},
        {"click scene:WSConsole/Title", "error click scene:WSConsole/Title: it is not a button or an input field"},
        {"text scene:WSConsole/Connect", "error text scene:WSConsole/Connect: it is not a label or an input field"},
        {"text scene:Nowhere/Label", "error text scene:Nowhere/Label: nothing at scene:Nowhere/Label"},
        {"tree scene:WSConsole/Nope", "error tree scene:WSConsole/Nope: nothing at scene:WSConsole/Nope"},
        {"tree scene:WSConsole/Connect", "tree WSConsole/Connect:Image+Button, WSConsole/Connect/Label:Text=\"连接\""},
        {"text scene:WSConsole/Title", "text WebSocket 控制台"},
        {"type", "error type wants text in UTF-8 without control characters"},
        {"type \xff\xfe", "error type wants text in UTF-8 without control characters"},
        {"type \x01", "error type wants text in UTF-8 without control characters"},
    };
    for (const Case& c : cases) EXPECT_EQ(g.Do(c.command), c.answer) << c.command;
    EXPECT_EQ(g.Quit(), 0);
}

TEST(SceneCommands, TheBundleDebugPanelIsDrivenLikeTheOtherScenes) {
    TempDir data;
    GameProcess g(data.str(), "skip", {"--scene", "ABDebug"});
    ASSERT_TRUE(g.Frames(1));
    EXPECT_EQ(g.Text("scene:ABDebug/Info"), "正在初始化......");
    // Only the acceptance of the click is checked here, not what it sets off.
    EXPECT_TRUE(g.Click("scene:ABDebug/LuaTest"));
    EXPECT_NE(g.Tree("scene:ABDebug").find("ABDebug/RunGame:Image+Button"), std::string::npos);
    EXPECT_EQ(g.Quit(), 0);
}

}  // namespace
}  // namespace e2e
