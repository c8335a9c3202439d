#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace qv {

// The local references of a station: the retry key of an insert, which the
// back end knows again across the login sessions of the same station (see
// backend/README.md). A reference must therefore never be handed out twice
// on a station, whichever program or session takes it. A counter file in the
// station's user folder holds the first reference not yet reserved; a block
// is reserved (the file moved past it, durably, under a lock shared by the
// station's programs) before any reference of it is used.
//
// The block [first, end) reserved, or nothing when the user folder cannot be
// written (then the station keeps no device token either, and every login
// is a station of its own to the back end).
std::optional<std::pair<std::int32_t, std::int32_t>> ReservarReferenciasLocais(std::int32_t quantidade);

} // namespace qv
