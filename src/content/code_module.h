#pragma once
// Loading native code modules that arrive as downloads. A module is opened only when the
// SHA-256 digest of its file is on the build's list of trusted digests: the text resource
// "Security/ModuleDigests" (lines "<sha256 hex>  <file name>", as sha256sum writes them).
#include <memory>
#include <string>
#include <vector>

namespace content {

class CodeModule {
public:
    ~CodeModule();
    CodeModule(const CodeModule&) = delete;
    CodeModule& operator=(const CodeModule&) = delete;

    const std::string& path() const { return path_; }
    // The address of an exported symbol, or null.
    void* Symbol(const std::string& name) const;

private:
    friend std::shared_ptr<CodeModule> OpenTrustedModule(const std::string&, const std::vector<std::string>&);
    CodeModule(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}
    std::string path_;
    void* handle_;
};

// The trusted digests of the build, read from the built-in resources (empty when none ship).
std::vector<std::string> TrustedModuleDigests();

// Opens the module at path when its digest is one of trusted; otherwise nothing and an error line.
std::shared_ptr<CodeModule> OpenTrustedModule(const std::string& path, const std::vector<std::string>& trusted);

// The hot update's loader: "Demo.dll文件不存在！无法加载程序集！" when the file is missing,
// else the module when its digest is on the build's list.
std::shared_ptr<CodeModule> LoadAssembly(const std::string& dllPath);

}  // namespace content
