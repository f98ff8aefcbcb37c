// The development scenes, opened by the real executable and driven through its control channel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "e2e/game_process.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/nginx_server.h"
#include "ws_echo/echo_server.h"

namespace e2e {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Waits through the game's own wait command: frames run on the wall clock until the text comes.
bool TextBecomes(GameProcess& g, const std::string& path, const std::string& want) {
    // The wanted text goes in as a JSON string, so quotes and backslashes in it are escaped.
    // Success is the command echoed after "ok"; any other answer counts as false.
    const std::string wait = "wait text " + path + " =" + nlohmann::json(want).dump();
    return g.Do(wait) == "ok " + wait;
}

// The scene as shipped, its console pointed at url (and trusting caFile), into resources.
void WriteConsoleScene(const TempDir& resources, const std::string& url, const std::string& caFile = "") {
    std::string scene = ReadFile(testing_support::SourceResources() + "/Scenes/WSConsole.json");
    const std::string shipped = "\"url\": \"ws://127.0.0.1:8080/web1/ws\"";
    // The address is replaced as text, so the shipped scene must hold exactly this field. If it
    // does not, the assertion ends only this helper, with the failure recorded and no scene
    // written.
    size_t at = scene.find(shipped);
    ASSERT_NE(at, std::string::npos);
    std::string fields = "\"url\": \"" + url + "\"";
    // Added right after the url, so both end up as fields of the same console object.
    if (!caFile.empty()) fields += ", \"caFile\": \"" + caFile + "\"";
    scene.replace(at, shipped.size(), fields);
    WriteFile(resources / "Scenes/WSConsole.json", scene);
}

// Types text into the console's field, emptied first, sends it, and waits for its echo.
bool SendTyped(GameProcess& g, const std::string& text, int erase) {
    // The click gives the field the keyboard. The caller passes the number of characters left in
    // the field as erase, since each Backspace takes one.
    if (!g.Click("scene:WSConsole/Msg")) return false;
    for (int i = 0; i < erase; ++i)
        if (!g.Key("Backspace")) return false;
    // The steps run from left to right and stop at the first that fails. The frame between typing
    // and the click lets the game take in the text.
    return g.Do("type " + text) == "ok type " + text && g.Frames(1) && g.Click("scene:WSConsole/Send") &&
           TextBecomes(g, "scene:WSConsole/Console/Text", "Message: " + text);
}

// Nothing the console did was a warning or an error.
void ExpectNoProblems(GameProcess& g) {
    // Searches the log of the whole run, so it belongs after the last step of a test.
    for (const char* level : {"[warning]", "[error]"}) EXPECT_EQ(g.log().find(level), std::string::npos) << g.log();
}

// A PNG file has one non-text byte first and then the letters PNG, so the comparison starts at
// index 1.
bool IsPng(const std::string& file) { return ReadFile(file).compare(1, 3, "PNG") == 0; }

TEST(WSConsoleScene, ATypedMessageComesBackFromTheEchoServer) {
    // Port 0 lets the system choose a free port. The server has to be started before its Url is
    // written into the scene.
    ws_echo::EchoServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    TempDir data, resources;
    WriteConsoleScene(resources, server.Url("/web1/ws"));

    GameProcess g(data.str(), "skip", {"--resources", resources.str(), "--scene", "WSConsole"});
    ASSERT_TRUE(g.Frames(1));
    std::string tree = g.Tree("scene:");
    for (const char* part : {"WSConsole/Msg:InputField=\"\"", "WSConsole/Connect:Image+Button", "WSConsole/Send:Image+Button",
                             "WSConsole/Close:Image+Button", "WSConsole/Console/Text:Text=\"Message: \""})
        EXPECT_NE(tree.find(part), std::string::npos) << part << " in " << tree;

    const std::string label = "scene:WSConsole/Console/Text";
    ASSERT_TRUE(g.Click("scene:WSConsole/Connect"));
    ASSERT_TRUE(TextBecomes(g, label, "Message: Connected")) << g.log();
    ASSERT_TRUE(g.Click("scene:WSConsole/Msg"));  // takes the keyboard
    EXPECT_EQ(g.Do("type hello 世界"), "ok type hello 世界");
    ASSERT_TRUE(g.Key("Space"));
    ASSERT_TRUE(g.Key("7"));
    EXPECT_EQ(g.Text("scene:WSConsole/Msg"), "hello 世界 7");  // in the order given, no frame between
    ASSERT_TRUE(g.Click("scene:WSConsole/Send"));
    EXPECT_TRUE(TextBecomes(g, label, "Message: hello 世界 7")) << g.log();
    TempDir shots;
    EXPECT_EQ(g.Do("screenshot " + (shots / "ws.png").string()), "ok screenshot " + (shots / "ws.png").string());
    EXPECT_TRUE(IsPng((shots / "ws.png").string()));

    // The server closes with a reason: shown, and the next Connect opens a new connection.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(g.Key("Backspace"));  // the field still has the keyboard
    // The ten Backspaces above emptied "hello 世界 7", which is 5 + 1 + 2 + 1 + 1 characters: each
    // Chinese character goes with one key press, not one per byte. The echo server takes "/close"
    // as a request to close, with the rest as the reason.
    EXPECT_EQ(g.Do("type /close see you"), "ok type /close see you");
    ASSERT_TRUE(g.Click("scene:WSConsole/Send"));  // sends what was just typed
    EXPECT_TRUE(TextBecomes(g, label, "Message: see you")) << g.log();
    ASSERT_TRUE(g.Click("scene:WSConsole/Connect"));
    ASSERT_TRUE(TextBecomes(g, label, "Message: Connected"));
    // One log line for each connection so far; the closing test below counts on from here.
    EXPECT_EQ(g.LogCount("connected"), 2);

    // Our close, and Connect at once: the old connection closes, the new one opens.
    ASSERT_TRUE(g.Click("scene:WSConsole/Close"));
    // No frame is run between the two clicks, so Connect comes while the old connection may still
    // be closing.
    ASSERT_TRUE(g.Click("scene:WSConsole/Connect"));
    // The label already reads "Message: Connected" from the connection before, so waiting for that
    // text would succeed at once. The third log line is what proves a new connection.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g.LogCount("connected") < 3 && std::chrono::steady_clock::now() < deadline) ASSERT_TRUE(g.Frames(1));
    EXPECT_EQ(g.LogCount("connected"), 3);
    // The end of the old connection must not have overwritten the label of the new one.
    EXPECT_EQ(g.Text(label), "Message: Connected");
    // The field still holds "/close see you", 14 characters.
    ASSERT_TRUE(SendTyped(g, "again", 14));
    EXPECT_EQ(g.Quit(), 0);
    ExpectNoProblems(g);
}

TEST(WSConsoleScene, OverTlsTrustingTheCaFileOfTheScene) {
    TempDir data, resources, certs;
    // The certificate is self-signed, so the same file serves as the server's certificate and as
    // the CA file the scene trusts.
    ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(certs.path()));
    ws_echo::EchoServer server;
    std::string error;
    ASSERT_TRUE(server.StartTls(0, (certs / "cert.pem").string(), (certs / "key.pem").string(), error)) << error;
    WriteConsoleScene(resources, server.Url("/web1/ws"), (certs / "cert.pem").string());
    GameProcess g(data.str(), "skip", {"--resources", resources.str(), "--scene", "WSConsole"});
    const std::string label = "scene:WSConsole/Console/Text";
    ASSERT_TRUE(g.Frames(1));
    ASSERT_TRUE(g.Click("scene:WSConsole/Connect"));
    ASSERT_TRUE(TextBecomes(g, label, "Message: Connected")) << g.log();
    // Nothing has been typed yet, so there is nothing to erase.
    ASSERT_TRUE(SendTyped(g, "over tls", 0));
    EXPECT_EQ(g.Quit(), 0);
    ExpectNoProblems(g);
}

// quizbolt-pack puts development scenes into the all-scenes bundle; --scene-bundle opens one of
// them from a folder on disk and from nginx, as GameUtils.LoadABScene finds it.
TEST(SceneBundle, APackedSceneOpensFromAFolderAndFromAServer) {
    TempDir served, data;
    // The map names each bundle and the files that go into it. The tool takes the resources, this
    // map and the output folder, in that order.
    WriteFile(served / "map.json", R"({"allscene.ab": ["Scenes/DevTools.json", "Scenes/WSConsole.json"]})");
    testing_support::ChildProcess pack(testing_support::BuildDir() + "/tools/pack/quizbolt-pack",
                                       {testing_support::SourceResources(), (served / "map.json").string(),
                                        (served / "Win").string()});
    // Waits for the tool to finish, as both the folder case and nginx read the bundle it writes.
    ASSERT_EQ(pack.Wait(), 0) << pack.errorText();
    testing_support::NginxServer nginx(served.path());
    ASSERT_TRUE(nginx.running());
    // Built-in resources without the scene files: what opens can only come from the bundle.
    TempDir resources;
    std::filesystem::copy(testing_support::SourceResources(), resources.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(resources / "Scenes");

    // Used for both lists below: object is a piece of the scene's tree where the scene must open,
    // and the error text where it must not.
    struct Case {
        std::string where, name, object;
    };
    const Case cases[] = {
        {(served / "Win").string(), "WSConsole", "WSConsole/Connect:Image+Button"},
        {nginx.Url("/Win"), "DevTools", "DevTools"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        GameProcess g(data.str(), "skip", {"--resources", resources.str(), "--scene", c.name, "--scene-bundle", c.where});
        // Opening a scene from a server takes an unknown number of frames, so the test waits for
        // the log line before it looks at the tree.
        const std::string loaded = "wait log scene " + c.name + ": loaded";
        ASSERT_EQ(g.Do(loaded), "ok " + loaded) << g.log();
        EXPECT_NE(g.Tree("scene:").find(c.object), std::string::npos) << g.Tree("scene:");
        // The log names the bundle the scene was read from, so the line shows that this case's
        // folder or server was used.
        EXPECT_EQ(g.LogCount("scene " + c.name + ": Scenes/" + c.name + ".json of " + c.where + "/allscene.ab"), 1) << g.log();
        EXPECT_EQ(g.Quit(), 0);
    }

    // No such scene in the bundle, and no bundle at all: an error line and exit status 1.
    const Case failures[] = {
        {(served / "Win").string(), "Motion", "no scene named Motion in " + (served / "Win").string() + "/allscene.ab"},
        {nginx.Url("/Nowhere"), "DevTools", "no scene bundle at " + nginx.Url("/Nowhere") + "/allscene.ab"},
    };
    for (const Case& c : failures) {
        // Run as a plain child process, because the game is expected to exit by itself and the
        // test needs its exit status and error output, not a control channel.
        testing_support::ChildProcess p(GameBinary(), {"--headless", "--data-dir", data.str(), "--resources", resources.str(),
                                                       "--scene", c.name, "--scene-bundle", c.where});
        EXPECT_EQ(p.Wait(std::chrono::seconds(30)), 1) << c.where;
        EXPECT_TRUE(p.ErrorContains(c.object)) << p.errorText();
    }
}

TEST(PageDemoScene, PageMgrOpensTheDemonstrationPageIntoALayerAndAgainAfterItCloses) {
    TempDir data, shots;
    GameProcess g(data.str(), "skip", {"--scene", "PageDemo"});
    ASSERT_TRUE(g.Frames(2));
    const std::string page = "scene:UIRoot/UILayer1/Start(Clone)";
    std::string tree = g.Tree("scene:UIRoot");
    // The commas are part of the match: the page must come directly after UILayer1 in the tree,
    // and Tips directly after UILayer2.
    for (const char* part : {"UIRoot/UILayer0:Object, UIRoot/UILayer1:Object, UIRoot/UILayer1/Start(Clone):Object",
                             "UIRoot/UILayer2:Object, UIRoot/Tips:Object"})
        EXPECT_NE(tree.find(part), std::string::npos) << part << " in " << tree;
    EXPECT_EQ(g.Text(page + "/Panel/Count"), "第 1 次打开");
    const std::string shot = (shots / "page.png").string();
    EXPECT_EQ(g.Do("screenshot " + shot), "ok screenshot " + shot);
    EXPECT_TRUE(IsPng(shot));

    ASSERT_TRUE(g.Click(page + "/Panel/Close"));
    ASSERT_TRUE(g.Frames(1));
    // Only the layer itself is left in the tree, so closing took the page out of it.
    EXPECT_EQ(g.Tree("scene:UIRoot/UILayer1"), "UIRoot/UILayer1:Object");
    ASSERT_TRUE(g.Click("scene:PageDemo/Open"));
    ASSERT_TRUE(g.Frames(1));
    // The second opening counts on to 2, so the page kept its state while it was closed.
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
    // Wrong paths, wrong kinds of object and text that cannot be typed, with a few valid commands
    // among them. The bytes ff fe can never be UTF-8, and 01 is a control character.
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
    // Answers are compared whole, and all commands go to one game, so an error must leave it able
    // to answer the next command and to quit with status 0.
    for (const Case& c : cases) EXPECT_EQ(g.Do(c.command), c.answer) << c.command;
    EXPECT_EQ(g.Quit(), 0);
}

TEST(SceneCommands, TheBundleDebugPanelIsDrivenLikeTheOtherScenes) {
    TempDir data;
    GameProcess g(data.str(), "skip", {"--scene", "ABDebug"});
    ASSERT_TRUE(g.Frames(1));
    EXPECT_EQ(g.Text("scene:ABDebug/Info"), "正在初始化......");
    // After this click the panel must still be there with its other buttons, which the tree below
    // shows.
    EXPECT_TRUE(g.Click("scene:ABDebug/LuaTest"));
    EXPECT_NE(g.Tree("scene:ABDebug").find("ABDebug/RunGame:Image+Button"), std::string::npos);
    EXPECT_EQ(g.Quit(), 0);
}

}  // namespace
}  // namespace e2e
