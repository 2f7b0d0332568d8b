#pragma once
#include <memory>

namespace framework {

// Base of every shared, reference-counted object that travels without its type: grid item data,
// dictionary values, plug-in instances. Holders keep std::shared_ptr<Object> and cast back with
// std::dynamic_pointer_cast.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
};
using ObjectPtr = std::shared_ptr<Object>;

} // namespace framework
