#pragma once
#include <functional>

#include "PluginHost.h"

namespace framework {

// The application's view of the object-set plug-in's class ObjectSet: a set of objects kept in the
// order they were added, membership by identity, access by index and through a built-in iterator,
// sorting with a comparer. Members are shared objects; the set keeps them alive.
class ObjectSet : public Object {
public:
    // A new set from the shared plug-in host; isAvailable() is false when the plug-in is missing,
    // and then every call does nothing (Count 0, GetAt nothing).
    ObjectSet();
    // A set from an existing instance (any host).
    explicit ObjectSet(PluginInstancePtr instance);

    bool isAvailable() const { return bool(m_instance); }
    const PluginInstancePtr& instance() const { return m_instance; }

    void Add(const ObjectPtr& item);
    bool Exists(const ObjectPtr& item) const;
    void Remove(int index);
    void Remove(const ObjectPtr& item);
    // comparer: an object with "Compare(a as Object,b as Object) as Integer".
    void Sort(bool ascending, const ObjectPtr& comparer);
    void Sort(bool ascending, std::function<int(const ObjectPtr& a, const ObjectPtr& b)> compare);
    void Clear();
    int Count() const;
    ObjectPtr GetAt(int n) const;
    bool HasNext() const;
    ObjectPtr GetNext();
    void MoveFirst();
    // iterator: an object with "HasNext() as Boolean" and "GetNext() as Object" (another set too).
    void AddItems(const ObjectPtr& iterator);
    ObjectPtr PeekNext() const;
    int LastError() const;

private:
    void bind();
    PluginValue invoke(int which, const std::vector<PluginValue>& arguments = {}) const;
    PluginInstancePtr m_instance;
    const EMethod* m_methods[13] = {};
};
using ObjectSetPtr = std::shared_ptr<ObjectSet>;

} // namespace framework
