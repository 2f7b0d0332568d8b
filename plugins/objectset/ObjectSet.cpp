// The object-set plug-in: class ObjectSet, a set of object references that keeps the order of
// addition, answers membership by identity through a chained hash table, gives its members by index
// and through a built-in iterator, and sorts them with a comparer object of the caller.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/pluginapi.h"

namespace {

// Registers an object-set class with the host and implements its methods over two linked
// structures. A tree of hash tables owns the members and answers membership, while an array of
// pointers to the same parts carries their order for indexing, iteration and sorting. Adding and
// removing must change both together, and each reports its outcome through LastError. Control
// enters at PluginMain, which stores the resolver that supplies the host services; the
// reference-counting services are fetched before the class is registered, the method-calling ones
// at first use.
EResolver gResolver = nullptr;
EObjectRefFunc ELockObject = nullptr;
EObjectRefFunc EUnlockObject = nullptr;
EFindMethodFunc gFindMethod = nullptr;
ECallMethodFunc gCallMethod = nullptr;

void lockRef(EObject* o) {
    if (o && ELockObject) ELockObject(o);
}
void unlockRef(EObject* o) {
    if (o && EUnlockObject) EUnlockObject(o);
}

// Resolves the two calling services at first use and caches them; one that came back null is asked
// for again next time. A null result also covers a missing object or service, so a caller that
// gets a method back may use gCallMethod without checking it.
EMethod* findMethod(EObject* o, const char* declaration) {
    if (!gFindMethod) gFindMethod = reinterpret_cast<EFindMethodFunc>(gResolver(SERVICE_FIND_METHOD));
    if (!gCallMethod) gCallMethod = reinterpret_cast<ECallMethodFunc>(gResolver(SERVICE_CALL_METHOD));
    if (!o || !gFindMethod || !gCallMethod) return nullptr;
    return gFindMethod(o, declaration);
}

// ---- the hash table ------------------------------------------------------------------------

struct CBuckets;

// One member of the set and the node of the hash tree. It holds one reference from construction
// until KillDataPart or destruction, and its address never changes, which lets the order array
// point straight at it.
struct CPart {
    EObject* object = nullptr; // held reference; nullptr once removed from a part that has a child
    CBuckets* child = nullptr; // takes the further references that fall on this slot

    explicit CPart(EObject* ref) : object(ref) { lockRef(ref); }
    ~CPart();
    void KillDataPart() {
        unlockRef(object);
        object = nullptr;
    }
};

// One level of the tree. A slot holds at most one part, and further references that fall on it go
// into that part's child table instead of a list. The table owns its parts and, through them, the
// tables below.
struct CBuckets {
    CPart** slots = nullptr;
    int32_t size = 0;

    static CBuckets* make(int32_t n) {
        auto* b = new (std::nothrow) CBuckets;
        if (!b) return nullptr;
        // Zeroed memory makes each slot start out empty. The size is set only after this succeeds,
        // so deleting the table on failure walks no slots. n must be above zero, because slotOf
        // divides by the size.
        b->slots = static_cast<CPart**>(std::calloc(size_t(n), sizeof(CPart*)));
        if (!b->slots) {
            delete b;
            return nullptr;
        }
        b->size = n;
        return b;
    }
    ~CBuckets() {
        for (int32_t i = 0; i < size; ++i) delete slots[i];
        std::free(slots);
    }

    // Identity is the address itself: 4800 and 4950 both fall on slot 0 of 150, but in a child of
    // 149 slots they part to 32 and 33.
    int32_t slotOf(EObject* ref) const { return int32_t(reinterpret_cast<uintptr_t>(ref) % uintptr_t(size)); }

    CPart* FindItem(EObject* ref) {
        CBuckets* table = this;
        while (table) {
            CPart* part = table->slots[table->slotOf(ref)];
            // An empty slot ends the search, since AddValue would have filled it before going any
            // deeper.
            if (!part) return nullptr;
            if (part->object == ref) return part;
            table = part->child;
        }
        return nullptr;
    }

    // Walks the same path as FindItem and fills the first empty slot. Null means either that the
    // reference is already there or that memory ran out, so addOne rules out duplicates
    // beforehand.
    CPart* AddValue(EObject* ref) {
        CBuckets* table = this;
        for (;;) {
            CPart*& slot = table->slots[table->slotOf(ref)];
            if (!slot) {
                slot = new (std::nothrow) CPart(ref);
                return slot;
            }
            if (slot->object == ref) return nullptr;
            if (!slot->child) {
                // Each child is one slot smaller than its parent: 150 gives 149, and so on down to
                // 8, which gives 7; a table of 7 gives 15, and the sizes run down again.
                // Neighbouring sizes share no factor, so two references meet in both the 150 and
                // the 149 table only if their addresses differ by a multiple of 22350.
                const int32_t n = (table->size >= 8 && table->size <= 999) ? table->size - 1 : 15;
                slot->child = make(n);
                if (!slot->child) return nullptr;
            }
            table = slot->child;
        }
    }

    bool RemoveItem(EObject* ref) {
        CBuckets* table = this;
        while (table) {
            CPart*& slot = table->slots[table->slotOf(ref)];
            if (!slot) return false;
            if (slot->object == ref) {
                // Without a child the part can go and its slot becomes free for another reference.
                if (!slot->child) {
                    delete slot;
                    slot = nullptr;
                    return true;
                }
                // This part has to stay as an empty link: deleting it would delete the child and
                // the members below. AddValue does not refill it, but passes on to the child.
                slot->KillDataPart();
            }
            table = slot->child;
        }
        return false;
    }

    // The null test matters because an emptied part has a null object, which a search for null
    // could match.
    bool Exists(EObject* ref) { return ref && FindItem(ref); }
};

// Defined after CBuckets because deleting the child needs the complete type. The deletion recurses
// through the levels below.
CPart::~CPart() {
    unlockRef(object);
    delete child;
}

// ---- the instance --------------------------------------------------------------------------

struct SetItem {
    CBuckets* buckets;
    // Points to parts owned by the tables, in the set's order; entries 0 to count - 1 are valid,
    // and only the array itself is freed through this field.
    CPart** items;
    int32_t count;
    int32_t capacity;
    int32_t LastError;
    int32_t position;
    EMethod* compareMethod;
    EObject* comparer; // not held
};

extern EClassRecord ObjectSetClass;

SetItem* dataOf(EObject* instance) { return static_cast<SetItem*>(EInstanceData(instance, &ObjectSetClass)); }

constexpr int32_t kTopSlots = 150;
constexpr int32_t kFirstCapacity = 40;

void SetConstructor(EObject* instance) {
    SetItem* d = dataOf(instance);
    // This may be null when memory is short, which is why addOne and SetExists test the tables
    // first. Removal needs no test, as a count above zero implies that they exist.
    d->buckets = CBuckets::make(kTopSlots);
    d->items = nullptr;
    d->count = 0;
    d->capacity = 0;
    d->position = 0;
}

void SetDestructor(EObject* instance) {
    SetItem* d = dataOf(instance);
    CBuckets* b = d->buckets;
    CPart** items = d->items;
    // The fields are cleared before anything is released, so a call back into this set during a
    // release finds it empty instead of half destroyed.
    d->buckets = nullptr;
    d->items = nullptr;
    d->count = 0;
    d->capacity = 0;
    delete b; // releases every member
    std::free(items);
}

// Room for one more entry; the array grows geometrically so n additions cost O(n) moves.
bool reserveOne(SetItem* d) {
    if (d->count < d->capacity) return true;
    // Capacities run 0, 40, 80, 160 and so on, capped at the largest int32_t; at the cap the next
    // size is no larger and the addition is refused. If realloc fails, the old array and its
    // capacity stay as they were.
    int64_t next = d->capacity < kFirstCapacity ? kFirstCapacity : int64_t(d->capacity) * 2;
    if (next > 0x7fffffff) next = 0x7fffffff;
    if (next <= d->capacity) return false;
    auto* grown = static_cast<CPart**>(std::realloc(d->items, size_t(next) * sizeof(CPart*)));
    if (!grown) return false;
    d->items = grown;
    d->capacity = int32_t(next);
    return true;
}

void addOne(SetItem* d, EObject* item) {
    if (!item || !d->buckets) return;
    if (d->buckets->FindItem(item)) {
        d->LastError = -1;
        return;
    }
    // Room is made first, so that a failure here cannot leave a part in the tables without an
    // entry in the array.
    if (!reserveOne(d)) return;
    CPart* part = d->buckets->AddValue(item);
    if (!part) return; // out of memory
    d->items[d->count++] = part;
    d->LastError = 0;
}

void removeAt(SetItem* d, int32_t index) {
    // The reference is read before RemoveItem, which may delete the part this entry points to. The
    // memmove then closes the gap and keeps the order: with 5 members and index 1, three pointers
    // move down.
    EObject* obj = d->items[index]->object;
    d->buckets->RemoveItem(obj);
    std::memmove(d->items + index, d->items + index + 1, size_t(d->count - index - 1) * sizeof(CPart*));
    --d->count;
    d->LastError = 0;
}

void SetAdd(EObject* instance, EObject* item) { addOne(dataOf(instance), item); }

EBoolean SetExists(EObject* instance, EObject* item) {
    SetItem* d = dataOf(instance);
    return (d->buckets && d->buckets->Exists(item)) ? 1 : 0;
}

void SetRemove(EObject* instance, EInteger index) {
    SetItem* d = dataOf(instance);
    if (index < 0 || index >= d->count) {
        d->LastError = -2;
        return;
    }
    removeAt(d, index);
}

void SetRemoveByValue(EObject* instance, EObject* item) {
    SetItem* d = dataOf(instance);
    if (item) {
        // A linear search, since a part does not know its position in the array.
        for (int32_t i = 0; i < d->count; ++i) {
            if (d->items[i]->object == item) {
                removeAt(d, i);
                return;
            }
        }
    }
    d->LastError = -2;
}

struct Sorter {
    EObject* comparer;
    EMethod* compare;
    // The comparer result that means "belongs before": -1 ascending, 1 descending. The match is
    // exact, so Compare has to answer with -1, 0 or 1.
    int32_t target;
    CPart** items;

    int32_t cmp(EObject* a, EObject* b) const {
        EValue args[2];
        args[0].o = a;
        args[1].o = b;
        EValue r;
        r.i = 0;
        // A failed call counts as equal, so the sort carries on.
        if (!gCallMethod(comparer, compare, args, &r)) return 0;
        return r.i;
    }

    // Recurses into the smaller part and loops over the larger, so the depth stays logarithmic.
    void sort(int32_t lo, int32_t hi) const {
        while (lo < hi) {
            // The pivot is kept as an object, not an index, because the swaps may move its part.
            // Ascending 3, 1, 2 takes 1 as pivot and swaps to 1, 3, 2; the range 1 to 2 then takes
            // 3 and gives 1, 2, 3. Equal members stop both scans and may be swapped, so their
            // earlier order is not kept.
            EObject* pivot = items[lo + (hi - lo) / 2]->object;
            int32_t i = lo, j = hi;
            while (i <= j) {
                while (i <= hi && cmp(items[i]->object, pivot) == target) ++i;
                while (j >= lo && cmp(pivot, items[j]->object) == target) --j;
                if (i > j) break;
                if (i < j) {
                    CPart* t = items[i];
                    items[i] = items[j];
                    items[j] = t;
                }
                ++i;
                --j;
            }
            const bool left = lo < j, right = i < hi;
            if (left && right) {
                if (j - lo < hi - i) {
                    sort(lo, j);
                    lo = i;
                } else {
                    sort(i, hi);
                    hi = j;
                }
            } else if (left) {
                hi = j;
            } else if (right) {
                lo = i;
            } else {
                break;
            }
        }
    }
};

void SetSort(EObject* instance, EBoolean ascending, EObject* comparer) {
    SetItem* d = dataOf(instance);
    if (!comparer) return;
    d->compareMethod = findMethod(comparer, "Compare(a as Object,b as Object) as Integer");
    if (!d->compareMethod) return;
    d->comparer = comparer;
    if (d->count > 1) {
        // The array and the range are taken once here, so the comparer must not add to or remove
        // from this set while it runs. Only the array is reordered; the tables do not depend on
        // order.
        Sorter s{comparer, d->compareMethod, ascending ? -1 : 1, d->items};
        s.sort(0, d->count - 1);
    }
}

void SetClear(EObject* instance) {
    // Destruction must come first, as the constructor overwrites the pointers without freeing
    // them. LastError keeps its value.
    SetDestructor(instance);
    SetConstructor(instance);
}

EInteger SetGetSize(EObject* instance) { return dataOf(instance)->count; }

EObject* SetGetItemByIndex(EObject* instance, EInteger n) {
    SetItem* d = dataOf(instance);
    if (n < 0 || n >= d->count) return nullptr;
    EObject* o = d->items[n]->object;
    // The caller gets a reference of its own, which outlives the member's removal from the set.
    // SetNext and SetPeekNext do the same.
    lockRef(o);
    return o;
}

EBoolean SetHasNext(EObject* instance) {
    SetItem* d = dataOf(instance);
    return d->position < d->count ? 1 : 0;
}

EObject* SetNext(EObject* instance) {
    SetItem* d = dataOf(instance);
    if (d->position < 0 || d->position >= d->count) return nullptr;
    // The position advances past the returned member, whereas SetPeekNext leaves it in place.
    EObject* o = d->items[d->position++]->object;
    lockRef(o);
    return o;
}

void SetMoveFirst(EObject* instance) { dataOf(instance)->position = 0; }

void SetAddItems(EObject* instance, EObject* iter) {
    if (!iter) return;
    EMethod* hasNext = findMethod(iter, "HasNext() as Boolean");
    EMethod* getNext = findMethod(iter, "GetNext() as Object");
    if (!hasNext || !getNext) return;
    for (;;) {
        EValue more;
        more.b = 0;
        if (!gCallMethod(iter, hasNext, nullptr, &more) || !more.b) break;
        EValue next;
        next.o = nullptr;
        if (!gCallMethod(iter, getNext, nullptr, &next)) break;
        if (next.o) {
            addOne(dataOf(instance), next.o);
            // GetNext handed over a reference and the set took its own in CPart, so this one is
            // given back, also when the item was a duplicate. A null item is skipped without
            // ending the loop.
            unlockRef(next.o);
        }
    }
}

EObject* SetPeekNext(EObject* instance) {
    SetItem* d = dataOf(instance);
    if (d->position < 0 || d->position >= d->count) return nullptr;
    EObject* o = d->items[d->position]->object;
    lockRef(o);
    return o;
}

EInteger SetGetLastError(EObject* instance, intptr_t /*param*/) { return dataOf(instance)->LastError; }

EPropertyDefinition ResourceProperties[] = {
    {"LastError", "Integer", reinterpret_cast<void*>(&SetGetLastError), nullptr, 0, ECLASS_FLAG_CONTAINER},
};

// The casts to void* hide the signatures from the compiler, so each declaration must be kept in
// step with its function by hand. The HasNext and GetNext texts match those SetAddItems looks up,
// so one set can be added to another.
EMethodDefinition ObjectSetMethods[] = {
    {"Add(item as Object)", reinterpret_cast<void*>(&SetAdd), ECLASS_FLAG_CONTAINER},
    {"Exists(item as Object) as Boolean", reinterpret_cast<void*>(&SetExists), ECLASS_FLAG_CONTAINER},
    {"Remove(Index as Integer)", reinterpret_cast<void*>(&SetRemove), ECLASS_FLAG_CONTAINER},
    {"Remove(item as Object)", reinterpret_cast<void*>(&SetRemoveByValue), ECLASS_FLAG_CONTAINER},
    {"Sort(ascending as Boolean,comparer as IComparer)", reinterpret_cast<void*>(&SetSort), ECLASS_FLAG_CONTAINER},
    {"Clear()", reinterpret_cast<void*>(&SetClear), ECLASS_FLAG_CONTAINER},
    {"Count() as Integer", reinterpret_cast<void*>(&SetGetSize), ECLASS_FLAG_CONTAINER},
    {"GetAt(n as Integer) as Object", reinterpret_cast<void*>(&SetGetItemByIndex), ECLASS_FLAG_CONTAINER},
    {"HasNext() as Boolean", reinterpret_cast<void*>(&SetHasNext), ECLASS_FLAG_CONTAINER},
    {"GetNext() as Object", reinterpret_cast<void*>(&SetNext), ECLASS_FLAG_CONTAINER},
    {"MoveFirst()", reinterpret_cast<void*>(&SetMoveFirst), ECLASS_FLAG_CONTAINER},
    {"AddItems(iter as IIterator)", reinterpret_cast<void*>(&SetAddItems), ECLASS_FLAG_CONTAINER},
    {"PeekNext() as Object", reinterpret_cast<void*>(&SetPeekNext), ECLASS_FLAG_CONTAINER},
};

EClassRecord ObjectSetClass = {
    EYK_CLASS_RECORD_VERSION,
    "ObjectSet",
    nullptr,
    sizeof(SetItem),
    0,
    &SetConstructor,
    &SetDestructor,
    ResourceProperties,
    sizeof ResourceProperties / sizeof ResourceProperties[0],
    ObjectSetMethods,
    sizeof ObjectSetMethods / sizeof ObjectSetMethods[0],
    "IArrayReader,IIterator,IObjectAddable",
    0,
};

} // namespace

extern "C" EYK_PLUGIN_EXPORT void PluginEntry(void) {
    if (!gResolver) return;
    ELockObject = reinterpret_cast<EObjectRefFunc>(gResolver(SERVICE_LOCK_OBJECT));
    EUnlockObject = reinterpret_cast<EObjectRefFunc>(gResolver(SERVICE_UNLOCK_OBJECT));
    auto hostVersion = reinterpret_cast<EHostVersionFunc>(gResolver(SERVICE_HOST_VERSION));
    // On a host older than 5.5, or one that does not tell its version, the class is not
    // registered.
    if (!hostVersion || hostVersion() < 5.5) return;
    auto registerClass = reinterpret_cast<ERegisterClassFunc>(gResolver(SERVICE_REGISTER_CLASS));
    if (!registerClass) return;
    ObjectSetClass.flags |= ECLASS_FLAG_CONTAINER;
    registerClass(&ObjectSetClass);
}

extern "C" EYK_PLUGIN_EXPORT void PluginMain(EResolver resolver) {
    // Stored first, because PluginEntry does nothing without it.
    gResolver = resolver;
    if (!resolver) return;
    if (auto announce = reinterpret_cast<ERegisterPluginVersionFunc>(resolver(SERVICE_REGISTER_PLUGIN_VERSION)))
        announce(EYK_PLUGIN_INTERFACE_VERSION);
    PluginEntry();
}
