#pragma once

#include <optional>
#include <string>
#include <vector>

// Excel workbooks without Excel: the first sheet of an .xlsx as rows of cell
// texts, and a new .xlsx written from rows of texts. A cell's text is what
// the user sees in a Brazilian Excel: a number without exponent or a
// trailing ".0" (an EAN-13 stays "7891234567890", 7.5 reads "7,5") and a
// date cell as "dd/mm/yyyy".
namespace qv {

using LinhasPlanilha = std::vector<std::vector<std::string>>;

// Rows of the first sheet from row 1; missing cells are empty texts. Nothing
// (with `erro` said) for a file that is not a readable workbook: not a zip,
// truncated, without a sheet, an entry too large, a sheet that does not parse.
std::optional<LinhasPlanilha> LerPlanilhaXlsx(const std::string& caminho, std::string& erro);

// One sheet, every cell a text cell, columns fitted to their texts. False
// (with `erro`) when the file cannot be written.
bool GravarPlanilhaXlsx(const std::string& caminho, const LinhasPlanilha& linhas, std::string& erro);

// The text a number cell shows: "7,5", "7891234567890", "-0,25".
std::string TextoNumeroCelula(const std::string& valor);

} // namespace qv
