#pragma once
// A developer's panel whose buttons run the hot-update steps one at a time, in the older
// layout: the main manifest is kept (and looked for remotely) as "AssetsResources", and there
// is no version file and no download list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_ui.h"
#include "engine/object.h"

namespace content {

class CodeModule;

class ABDebug : public engine::Component {
public:
    std::string filelist = "AssetsResources";
    std::string updateFilelist = "updateFilelist.txt";
    bool isNeedUpdate = false;
    engine::Ref<engine::Text> ShowMessage;

    // Finds "Info" and the buttons among its children and wires them.
    void Start() override;

    void LoadManifestClick();
    void CheckResourcesClick();
    void UpdateResourceClick();
    void RunGame();
    void LuaTest() {}
    void PrefabTest() {}
    void TestJson();

    void CheckBundleList();
    bool IsNeedExportAssetBundle();
    bool IsNeedExportDll();
    engine::Routine ExportFileReources(std::function<void()> UpdateReoures);
    engine::Routine CheckResources(std::function<void()> UpdateData);
    engine::Routine UpdateResource(std::function<void()> beginRun);
    engine::Routine ExportDll();
    engine::Routine DownloadResource(std::string bundleName);
    void CreateUpdateResourceFileList(const std::string& bundleName);
    static bool SaveBytes(const std::string& fileFullName, const std::vector<unsigned char>& data);
    static std::string GetDirectoryName(const std::string& fileFullName);
    std::shared_ptr<CodeModule> LoadAssembly(const std::string& dllPath);
    void StartLoadData();

    // The button objects the panel wires, by name, with the operation each runs.
    static const std::vector<std::pair<std::string, void (ABDebug::*)()>>& Buttons();

private:
    void ShowStatus(const std::string& text);
};

}  // namespace content
