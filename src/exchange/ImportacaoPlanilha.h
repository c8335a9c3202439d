#pragma once

#include <array>
#include <string>
#include <string_view>

#include "exchange/Planilha.h"

// The standard spreadsheet layouts of products (26 columns) and customers
// and suppliers (21 columns): headers, the export rows' fields, and the
// reading rules that turn a sheet into the back end's import batch.
namespace qv {

class Dataset;
class TClassImportaTabelaCompleto;
class TClassImportaTabelaCompletoE;

struct ColunaPlanilha {
    const char* cabecalho;
    const char* campoExportacao;
};

extern const std::array<ColunaPlanilha, 26> kPlanilhaProdutos;
extern const std::array<ColunaPlanilha, 21> kPlanilhaEmpresas;

// A cell's text as it goes to the back end: trimmed, carriage returns out.
std::string LimparTexto(std::string_view texto);

// Sheet rows (row 1 the headers) into the batch; `LerPlanilha`'s stop and skip rules.
void LoteProdutos(const LinhasPlanilha& linhas, TClassImportaTabelaCompleto& lote);
void LoteEmpresas(const LinhasPlanilha& linhas, TClassImportaTabelaCompletoE& lote);

// The header row and one row per exported record (records without a
// description, or without name and type, take no row).
LinhasPlanilha LinhasExportacaoProdutos(Dataset& registros);
LinhasPlanilha LinhasExportacaoEmpresas(Dataset& registros);

namespace msgplanilha {
inline constexpr const char* SemExcel =
    "Alerta#Esta rotina utiliza o Excel e ele não está instalado no computador. Operação abortada.";
inline constexpr const char* NomeEmBranco = "Alerta#Nome da Planilha em branco. Operação abortada.";
inline constexpr const char* ErroExcel = "Alerta#Erro ao acessar o Excel. Operação abortada.";
inline constexpr const char* FimExportacao = "Alerta#Fim da Exportação";
inline constexpr const char* FimImportacao = "Alerta#Fim da Importação";
inline constexpr const char* ErroImportacao = "Erro na Importação de Planilha";
} // namespace msgplanilha

} // namespace qv
