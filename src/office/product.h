// The product families the program removes, shared by the survey, the engine
// and the window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Everything (255) is the target that covers all three families together.
enum class ProductFamily : uint8_t { Office = 0, Visio = 1, Project = 2, Everything = 255 };

// The family's index into the survey's records.
inline size_t family_index(ProductFamily family) { return static_cast<size_t>(family); }

}  // namespace zv
