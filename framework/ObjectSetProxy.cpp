/*
 * Forwards the set operations to a plug-in instance through method handles that both constructors
 * look up once, by declaration text. Arguments are packed into plug-in values, the calls go
 * through one shared function, and results are unpacked into plain types. LastError reads a
 * property of the instance instead.
 */
#include "ObjectSetProxy.h"

namespace framework {

namespace {
// The values index both kDeclarations and m_methods, so their order must match the declaration
// table. A new entry also needs the size of m_methods and the loop bound in bind raised from 13.
enum Method {
    kAdd,
    kExists,
    kRemoveIndex,
    kRemoveItem,
    kSort,
    kClear,
    kCount,
    kGetAt,
    kHasNext,
    kGetNext,
    kMoveFirst,
    kAddItems,
    kPeekNext
};
const char* const kDeclarations[] = {
    "Add(item as Object)",
    "Exists(item as Object) as Boolean",
    "Remove(Index as Integer)",
    "Remove(item as Object)",
    "Sort(ascending as Boolean,comparer as IComparer)",
    "Clear()",
    "Count() as Integer",
    "GetAt(n as Integer) as Object",
    "HasNext() as Boolean",
    "GetNext() as Object",
    "MoveFirst()",
    "AddItems(iter as IIterator)",
    "PeekNext() as Object",
};
} // namespace

ObjectSet::ObjectSet() : m_instance(createPluginInstance(QStringLiteral("ObjectSet"))) { bind(); }

ObjectSet::ObjectSet(PluginInstancePtr instance) : m_instance(std::move(instance)) {
    // An instance of another class is dropped, which leaves the set unavailable; letter case in
    // the class name does not matter.
    if (m_instance && m_instance->className().compare(QLatin1String("ObjectSet"), Qt::CaseInsensitive) != 0)
        m_instance.reset();
    bind();
}

void ObjectSet::bind() {
    if (!m_instance) return;
    for (int i = 0; i < 13; ++i) m_methods[i] = m_instance->findMethod(QString::fromLatin1(kDeclarations[i]));
}

PluginValue ObjectSet::invoke(int which, const std::vector<PluginValue>& arguments) const {
    // A method that bind did not find acts like a missing instance: the caller gets an empty value
    // and the plug-in is not called.
    if (!m_instance || !m_methods[which]) return std::monostate{};
    return m_instance->call(m_methods[which], arguments);
}

void ObjectSet::Add(const ObjectPtr& item) { invoke(kAdd, {item}); }
bool ObjectSet::Exists(const ObjectPtr& item) const { return pluginBool(invoke(kExists, {item})); }
void ObjectSet::Remove(int index) { invoke(kRemoveIndex, {qint32(index)}); }
void ObjectSet::Remove(const ObjectPtr& item) { invoke(kRemoveItem, {item}); }
void ObjectSet::Sort(bool ascending, const ObjectPtr& comparer) { invoke(kSort, {ascending, comparer}); }

void ObjectSet::Sort(bool ascending, std::function<int(const ObjectPtr&, const ObjectPtr&)> compare) {
    auto comparer = std::make_shared<PluginMethodObject>();
    // Gives the C++ function the Compare method that the plug-in calls by declaration. The
    // function is moved into the lambda, so it does not depend on this call's parameter.
    comparer->addMethod(QStringLiteral("Compare(a as Object,b as Object) as Integer"),
                        [compare = std::move(compare)](const std::vector<PluginValue>& a) -> PluginValue {
                            return qint32(compare(pluginObject(a[0]), pluginObject(a[1])));
                        });
    // A shared pointer is not callable, so this selects the overload taking a comparer object and
    // does not recurse.
    Sort(ascending, comparer);
}

void ObjectSet::Clear() { invoke(kClear); }
int ObjectSet::Count() const { return pluginInt(invoke(kCount)); }
ObjectPtr ObjectSet::GetAt(int n) const { return pluginObject(invoke(kGetAt, {qint32(n)})); }
bool ObjectSet::HasNext() const { return pluginBool(invoke(kHasNext)); }
ObjectPtr ObjectSet::GetNext() { return pluginObject(invoke(kGetNext)); }
void ObjectSet::MoveFirst() { invoke(kMoveFirst); }

void ObjectSet::AddItems(const ObjectPtr& iterator) {
    // Another set is passed as its plug-in instance, so the plug-in sees the set itself.
    if (auto* other = dynamic_cast<ObjectSet*>(iterator.get())) {
        invoke(kAddItems, {ObjectPtr(other->instance())});
        return;
    }
    invoke(kAddItems, {iterator});
}

ObjectPtr ObjectSet::PeekNext() const { return pluginObject(invoke(kPeekNext)); }

int ObjectSet::LastError() const {
    if (!m_instance) return 0;
    return pluginInt(m_instance->property(QStringLiteral("LastError")));
}

} // namespace framework
