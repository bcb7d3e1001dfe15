#include "product.h"

#include "quelvar_torvane.h"

ZOVA::MachineDefinition quelvarPrinterDefinition() {
    ZOVA::MachineDefinition definition;
    definition.name = "Quelvar 3D Printer";
    // GCOVR_EXCL_BR_START: only memory exhaustion takes the other branches
    definition.machineIds = {"893a0f43-8e63-4afd-ba1f-c6eb4326140d"};
    definition.vendors = {};
    definition.technologies = {"PLX"};
    // GCOVR_EXCL_BR_STOP
    definition.factory = &createQuelvarTorvane;
    return definition;
}
