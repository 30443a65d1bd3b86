// Removal primitives: folders, keys and values, the Office roots with the
// add-in containers of other programs kept.
#pragma once

namespace zv {}
