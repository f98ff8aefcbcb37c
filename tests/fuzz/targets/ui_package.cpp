// UI packages: the document added, every component created, the package removed.
#include "fuzz/target.h"
#include "ui/package.h"

QUIZBOLT_FUZZ_TARGET(ui_package) {
    fuzzing::Engine();
    ui::UIPackage* package = ui::UIPackage::AddPackageFromJson(fuzzing::Text(data, size), "fuzz", nullptr);
    if (!package) return 0;
    fuzzing::Executed();
    std::string name = package->name();
    for (const std::string& component : package->componentNames()) package->Create(component);
    ui::UIPackage::RemovePackage(name);
    return 0;
}
