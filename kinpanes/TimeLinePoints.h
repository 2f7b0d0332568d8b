#pragma once
#include <memory>

#include "model/EtPoint.h"

class EtPerson;

// The events of a person's life as time line points, read from the database: the person's own
// birth point (text Tungumal::kBirth, ending at the death), one point per child (by the children's
// birth year text) and one per marriage (by marriage year text). The empty person (id 0 or below)
// has no point and runs no statement.
namespace TimeLine {

// A marriage ends at the divorce when one is recorded, else at the earlier recorded death of the
// two spouses; a spouse that cannot be read gives the point an empty name and no end.
PointListiPtr collectPoints(const std::shared_ptr<EtPerson>& person);

} // namespace TimeLine
