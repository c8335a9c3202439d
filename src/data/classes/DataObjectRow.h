#pragma once

namespace qv {

class Dataset;
class TClassBase;

// Copies between a data object and the current row of a table by name: each
// scalar property goes to (or comes from) the field named like its JSON
// member, without regard to case; properties without a field, nested objects
// and lists are skipped. Writing needs the table in edit or insert state;
// a null field reads as 0, "" or the zero date.
void copyObjectToRow(const TClassBase& object, Dataset& dataset);
void copyRowToObject(Dataset& dataset, TClassBase& object);

} // namespace qv
