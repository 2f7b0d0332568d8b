#pragma once

// Whether a stored person may be linked as the parent of another: shared by every editor that sets
// a father or a mother.
//
// `parentId` 0 (no parent) is always allowed. Otherwise the link is refused when the parent is the
// person itself, names no stored row, or is one of the person's descendants (the person would
// become their own ancestor). `personId` 0 is a person not stored yet, who has no descendants.
// Descendants are found by walking the parent's ancestors in the database, each id once, at most
// `kMaxAncestors` of them, so broken data with cycles in the parent links ends the walk.
namespace ParentCheck {

constexpr int kMaxAncestors = 200000;

bool canHaveParent(int personId, int parentId);

} // namespace ParentCheck
