// What one answer's settings save costs on the main thread: a store in a temporary folder, the
// keys an answer changes set anew, then saved, SAVES times, with the store's writer thread
// writing (and syncing) behind; prints the median main-thread cost of a save in ms. The writer's
// side (transactions written, time until the last is on disk) goes to standard error.
//     settings_save [SAVES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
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
    double flushMs = 0;
    {
        engine::World world;
        engine::PlayerPrefs::Open(folder);
        auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < saves; ++i) {
            auto start = std::chrono::steady_clock::now();
            engine::PlayerPrefs::SetInt("CurScore", i);
            engine::PlayerPrefs::SetInt("MaxQuestionNum", 100 + i);
            engine::PlayerPrefs::SetInt("MaxQuestionRightNum", 50 + i);
            engine::PlayerPrefs::SetInt("Gold", 1000 + i);
            if (!engine::PlayerPrefs::Save()) return 1;
            engine::PlayerPrefs::DeliverSaves();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // Answers come a frame or more apart.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        auto flushStart = std::chrono::steady_clock::now();
        if (!engine::PlayerPrefs::Flush()) return 1;
        auto end = std::chrono::steady_clock::now();
        flushMs = std::chrono::duration<double, std::milli>(end - flushStart).count();
        std::fprintf(stderr, "%d saves in %.1f ms; the last on disk %.2f ms after it was made\n", saves,
                     std::chrono::duration<double, std::milli>(end - begin).count(), flushMs);
        engine::PlayerPrefs::Close();
    }
    std::filesystem::remove_all(folder);
    std::sort(ms.begin(), ms.end());
    std::fprintf(stderr, "main thread per save: median %.4f ms, 99th percentile %.4f ms, worst %.4f ms\n",
                 ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    std::printf("%.4f\n", ms[ms.size() / 2]);
    return 0;
}
