#pragma once

#include "platform/Currency.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

class Dataset;

// The scale models, in the order the export dialog lists them (the index is
// the model). Only some of them have a load-file writer: the others need
// their maker's published layout first (see ModeloCargaBalSuportado).
enum class TQvCargaBalModelo {
    modFilizola,
    modToledo,
    modUrano,
    modUranoS,
    modToledoMGV5,
    modToledoMGV6,
    modToledoMGV7,
    modUranoURF32,
    modRamuza,
    modToledoMGV5Ver1,
    modTriunfoRdc429,
};

// The model names without their "mod" prefix, in enumeration order.
const std::vector<std::string>& NomesModelosCargaBal();
bool ModeloCargaBalSuportado(TQvCargaBalModelo m);

enum class TQvCargaBalTipoVenda { tpvPeso, tpvUnidade };

struct TQvCargaBalInformacaoExtra {
    int Codigo = 0;
    std::string Observacao;
    std::string Receita;
};

struct TQvCargaBalSetor {
    int Codigo = 0;
    std::string Descricao;
};

struct TQvCargaBalItem {
    int ModeloEtiqueta = 0;
    TQvCargaBalTipoVenda Tipo = TQvCargaBalTipoVenda::tpvPeso;
    std::int64_t Codigo = 0;
    std::string Descricao;
    Currency ValorVenda;
    int Validade = 0;
    TQvCargaBalInformacaoExtra InformacaoExtra;
    TQvCargaBalSetor Setor;
};

// Writes the product load files a price-computing scale imports. Errors are
// thrown as std::runtime_error with a text for the user.
class TQvCargaBal {
public:
    TQvCargaBalModelo Modelo = TQvCargaBalModelo::modFilizola;
    std::vector<TQvCargaBalItem> Produtos;

    TQvCargaBalItem& New() { return Produtos.emplace_back(); }
    // The files written, each replaced as a whole (never half written).
    std::vector<std::filesystem::path> GerarArquivos(const std::filesystem::path& pasta) const;
};

// One line of Toledo's "Itensmgv.txt" (version 4, MGV7), without CR LF.
std::string LinhaItensMGV7(const TQvCargaBalItem& item);

// ---- the export dialog's rules ----

inline constexpr const char* kTipoVendaPeso = "Venda por Peso";
inline constexpr const char* kTipoVendaUnidade = "Venda por Unidade";
inline constexpr const char* kTipoVendaUnidadeProduto = "Utilizar UN do Produto";

// What the dialog remembers per user in "ExpBal.ini", section "CONFIG".
struct OpcoesExpBal {
    std::string TipoBalanca;
    std::string Unidade;
    std::string TipoVenda;
    std::string Departamento;
    std::string CampoCodigo;
    std::string Arquivo;
};
std::filesystem::path CaminhoExpBal(); // created folder
void GravarExpBal(const OpcoesExpBal& o);
OpcoesExpBal LerExpBal();

// "&unidade=…&departamento=…" for the chosen filters (empty ones left out).
std::string FiltroProdutosBalanca(const std::string& unidade, const std::string& departamento);

// The scale items of the product rows. `tipoVenda` is the index of the sale
// type (0 weight, 1 unit, 2 the product's unit decides); `codigoDeBarras`
// takes the code from the bar code instead of the reference.
void MontarItensBalanca(Dataset& produtos, int tipoVenda, bool codigoDeBarras, TQvCargaBal& carga);

// The folder the files go to: the text itself when it is a folder, else its
// folder part (a file name typed inside an existing folder).
std::filesystem::path PastaDestinoBalanca(const std::string& texto);

} // namespace qv
