#pragma once
// HTTP test client kept as a component: five routines that each send one request to a
// development server and write the answer or the error to the log. Nothing starts them but a
// developer (or a test); the servers and credentials come from NetConfig().
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace services {

class NetMgr : public engine::Component {
public:
    // Starts GetRequest on this component.
    void QuestTest();

    // Through the current web requests.
    engine::Routine GetRequest();                   // GET the public site's root
    engine::Routine PostRequest();                  // JSON POST of the test login to the public site's root
    engine::Routine PostRequest(std::string url);   // form POST name=posttest to url
    // Through the older downloader, to the test game server.
    engine::Routine WWWGet();                       // GET /gameInit?uid=7
    engine::Routine WWWPost();                      // JSON POST of the test login to /login

    // The test login as the servers expect it: {"Name":...,"Password":...} without whitespace.
    static std::string LoginBody();
};

}  // namespace services
