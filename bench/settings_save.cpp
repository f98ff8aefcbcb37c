// What one answer's settings save costs on the main thread: a store in a temporary folder, the
// keys an answer changes set anew, then saved, SAVES times; prints the median save in ms.
//     settings_save [SAVES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/world.h"

int main(int argc, char** argv) {
    int saves = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (saves < 1) return 2;
    std::string folder = (std::filesystem::temp_directory_path() / ("quizbolt-settings-" + std::to_string(getpid()))).string();
    engine::Log::SetEcho(false);
    std::vector<double> ms;
    {
        engine::World world;
        engine::PlayerPrefs::Open(folder);
        for (int i = 0; i < saves; ++i) {
            engine::PlayerPrefs::SetInt("CurScore", i);
            engine::PlayerPrefs::SetInt("MaxQuestionNum", 100 + i);
            engine::PlayerPrefs::SetInt("MaxQuestionRightNum", 50 + i);
            engine::PlayerPrefs::SetInt("Gold", 1000 + i);
            auto start = std::chrono::steady_clock::now();
            if (!engine::PlayerPrefs::Save()) return 1;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        engine::PlayerPrefs::Close();
    }
    std::filesystem::remove_all(folder);
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    std::printf("%.4f\n", ms[ms.size() / 2]);
    return 0;
}
