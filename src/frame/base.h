#pragma once
// The root of the frame's scene components: an identity text made once on request.
#include <string>

#include "engine/object.h"

namespace frame {

class Base : public engine::Component {
public:
    virtual std::string GetUUID();
    // Sets the identity once: the MD5 of a random number's decimal text, in upper-case hex.
    void CreateUUID();

private:
    std::string UUID;
};

}  // namespace frame
