/*
 * Gives the import data module its fixed shape. The constructor adds one field definition per
 * entry of kTransferFields to CdsImportExport, in table order, and only then runs DataModuleCreate
 * to make the empty line list. The destructor frees that list through DataModuleDestroy, and the
 * data set goes with the member. The table is the single place where the host data contract's
 * fields and sizes are written down.
 */
#include "framework/D_DLLBankImportExportPersist.h"

#include <string_view>

namespace bank {
namespace {

using rtl::TFieldType;

// One field definition, passed as it stands to FieldDefs().Add; non-string fields carry a size of
// 0.
struct TransferField {
  std::string_view name;
  TFieldType type;
  int size;
};

// The transfer data set in the order of the packet's metadata. A string
// without a given size takes the run-time's default of 20 (nrrozliczeniowy).
constexpr TransferField kTransferFields[] = {
    {"CPozostalo", TFieldType::ftFloat, 0},
    {"nrdokfin", TFieldType::ftString, 50},
    {"NaszeKonto", TFieldType::ftString, 100},
    {"CRozliczone", TFieldType::ftFloat, 0},
    {"kontrSymbol", TFieldType::ftString, 38},
    {"kontrahnazwa", TFieldType::ftString, 200},
    {"kontrahNazwaMiasta", TFieldType::ftString, 50},
    {"kontrahulica", TFieldType::ftString, 250},
    {"kontrahbanknazwa", TFieldType::ftString, 150},
    {"kontrahbankkonto", TFieldType::ftString, 150},
    {"kontrahNrKonta", TFieldType::ftString, 150},
    {"kontrahNIP", TFieldType::ftString, 30},
    {"kontrahZipcode", TFieldType::ftString, 10},
    {"NaszaNazwa", TFieldType::ftString, 250},
    {"NaszAdres", TFieldType::ftString, 250},
    {"NaszZipCode", TFieldType::ftString, 6},
    {"NaszeMiasto", TFieldType::ftString, 50},
    {"dataplatnosci", TFieldType::ftDate, 0},
    {"NaszBank", TFieldType::ftString, 200},
    {"kontrGUID", TFieldType::ftString, 38},
    {"Kwota", TFieldType::ftFloat, 0},
    {"kontrIDN", TFieldType::ftInteger, 0},
    {"nrrozliczeniowy", TFieldType::ftString, 20},
    {"info", TFieldType::ftString, 50},
    {"HT_Uwagi", TFieldType::ftString, 50},
};

}  // namespace

// Definitions only: no table is created here, so CdsImportExport stays closed until a caller runs
// CreateDataSet.
TDDLLBankImportExportPersist::TDDLLBankImportExportPersist() {
  for (const TransferField& field : kTransferFields) CdsImportExport.FieldDefs().Add(field.name, field.type, field.size);
  DataModuleCreate();
}

TDDLLBankImportExportPersist::~TDDLLBankImportExportPersist() { DataModuleDestroy(); }

// A second call replaces the list with a new empty one and frees the old one.
void TDDLLBankImportExportPersist::DataModuleCreate() { lines_ = std::make_unique<rtl::TStringList>(); }

// After this, Lines() returns null; a second call does nothing, since resetting an empty pointer
// frees nothing.
void TDDLLBankImportExportPersist::DataModuleDestroy() { lines_.reset(); }

}  // namespace bank
