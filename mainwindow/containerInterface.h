#pragma once
#include <memory>

class EtPerson;

// What the main window asks of the active-person header and of every pane below it: show a person.
// The header and the panes are widgets that also implement this interface; the main window finds it
// with dynamic_cast.
class containerInterface {
public:
    virtual ~containerInterface() = default;
    virtual void drawActivePerson(const std::shared_ptr<EtPerson>& person) = 0;
};
