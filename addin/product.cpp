#include "product.h"

#include "quelvar_torvane.h"

ZOVA::MachineDefinition quelvarPrinterDefinition() {
    ZOVA::MachineDefinition definition;
    definition.name = "Quelvar 3D Printer";
    definition.machineIds = {"893a0f43-8e63-4afd-ba1f-c6eb4326140d"};
    definition.vendors = {};
    definition.technologies = {"PLX"};
    definition.factory = &createQuelvarTorvane;
    return definition;
}
