#include "kitchen/kitchen_so.hpp"

#include "content/record_fields.hpp"

namespace orc {

KitchenSo KitchenSo::FromContent(const Fields& f) {
    KitchenSo so;
    so.datName = SaveNameField(f, "datName");
    so.kitchenData = RecordField<KitchenData>(f, "kitchenData");
    return so;
}

}  // namespace orc
