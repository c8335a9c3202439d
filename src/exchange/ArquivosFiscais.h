#pragma once

#include "platform/DateTime.h"

#include <string>
#include <vector>

namespace qv {

class TDmConfiguracao;

// The requests of the tax files the back end produces (Sintegra, SPED Fiscal,
// SPED Contribuições) and the SPED options kept as company settings.
namespace fiscais {

enum class TipoArquivoFiscal { Sintegra, SpedFiscal, SpedPisCofins };

// The register boxes of the Sintegra form.
struct RegistrosSintegra {
    bool Reg506061 = true;
    bool Reg51 = false;
    bool Reg535457Itens = true;
    bool Reg70Mod = false;
    bool Reg74Inventario = false;
    bool Reg75Produtos = true;
    bool Decreto47547 = false;
};

// ";50;61;…" of the checked boxes; 51 and 53/54/57 only under 50/60/61.
std::string ListaRegistros(const RegistrosSintegra& r);
// First and last day of the month of `mes`.
DateTime PrimeiroDia(DateTime mes);
DateTime UltimoDia(DateTime mes);
// yyyy-mm-dd with any "/" written "!@".
std::string DataConsulta(DateTime d);
std::string ConsultaSintegra(DateTime mes, DateTime inventario, const RegistrosSintegra& r,
                             const std::string& natureza, const std::string& finalidade);
std::string ConsultaSped(DateTime mes);
// The inventory box follows the month: checked in February only.
bool MesDeInventario(DateTime mes);
// The month the forms open on (the previous one) and the inventory date
// (31 December of last year).
DateTime MesInicial(DateTime hoje);
DateTime InventarioInicial(DateTime hoje);

// One setting the SPED forms keep: a combo (items), a check box (no items,
// `marcacao`) or a text (no items) with its default for an empty value.
struct OpcaoSped {
    std::string chave;
    std::string controle;
    std::string rotulo;
    std::vector<std::string> itens;
    bool marcacao = false;
    std::string padrao;
    bool somenteGravada = false; // written before each generation, never read back
};
const std::vector<OpcaoSped>& OpcoesSped(TipoArquivoFiscal tipo);
// The item matching the stored text without regard to case; 0 when none.
int IndiceItem(const std::vector<std::string>& itens, const std::string& guardado);

// The activity code key is shared by the two SPED forms, whose item lists
// differ; each form also keeps its own choice under its own key, opens on it
// and writes the shared key from it right before its own generation.
std::string ChaveAtividadePropria(TipoArquivoFiscal tipo);

} // namespace fiscais
} // namespace qv
