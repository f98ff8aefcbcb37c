/*
 * Creates the loading page's view; Show only records the flag and logs.
 */
#include "frame/loading.h"

#include "engine/log.h"

namespace frame {

void Loading::Init() { CreateView("Loading", "loading Init"); }

void Loading::Show(bool isshow) {
    m_IsShow = isshow;
    engine::Log::Info("loading Show");
}

}  // namespace frame
