#pragma once
// The data object a view shows.
namespace frame {

class Model {
public:
    virtual ~Model() = default;
    virtual void SetMode() = 0;
    virtual void ResetMode() = 0;
    virtual void ClearMode() = 0;
};

}  // namespace frame
