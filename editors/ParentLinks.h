#pragma once

// Which persons may be linked as a person's father or mother. A parent must be a stored person,
// never the person itself nor one of the person's descendants (so no person becomes their own
// ancestor). Read from the database as it is stored now.
namespace ParentLinks {

// The most ancestors one check visits; a check that would visit more refuses the link.
constexpr int kMaxAncestors = 200000;

// Whether the person of `parentId` may become a parent of the person of `childId` (0: a person not
// stored yet, who has no descendants). The walk goes up from the parent through both parents'
// links, each person once, and refuses when it meets the child.
bool mayBeParent(int childId, int parentId);

} // namespace ParentLinks
