/*
 * Builds the dining asset from content fields: its save name and its default record.
 */
#include "dining/dining_so.hpp"

#include "content/record_fields.hpp"

namespace orc {

DiningSo DiningSo::FromContent(const Fields& f) {
    DiningSo so;
    so.datName = SaveNameField(f, "datName");
    so.diningData = RecordField<DiningData>(f, "diningData");
    return so;
}

}  // namespace orc
