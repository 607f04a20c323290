#pragma once
// The materials an upgrade takes (table cost): cost_type materials, each an
// item id (obj_ID_n) and a count (obj_nub_n).
#include <cstdint>
#include <vector>

#include "config/row_binding.h"

namespace profile {

// The binding of a cost row into a record R: the material count into `count`,
// the materials (each with m_id and m_count) into `materials`.
template <class R, class Material>
constexpr auto CostRow(std::int32_t R::*count, std::vector<Material> R::*materials) {
  return config::Bind<R>(config::Int(count, "cost_type"),
                         config::Group(materials, count, config::Int(&Material::m_id, "obj_ID_#"),
                                       config::Int(&Material::m_count, "obj_nub_#")));
}

}  // namespace profile
