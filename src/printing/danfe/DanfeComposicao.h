#pragma once

#include "printing/danfe/DanfeOpcoes.h"

#include <string>
#include <string_view>

namespace qv::nfe {
class TNFe;
struct TpagCollectionItem;
} // namespace qv::nfe

// The texts a DANFE prints as they are: item lines and details, the
// additional-data blocks and payment descriptions. An item index outside the
// document's items gives the empty text.
namespace qv::danfe {

// With decimals, at least the configured count and never fewer than the
// value carries (quantities up to 4, unit values up to 10).
std::string FormatarQuantidade(const DanfeOpcoes& o, double valor, bool forcarDecimais);
std::string FormatarValorUnitario(const DanfeOpcoes& o, double valor);
std::string FormatarAliquota(const DanfeOpcoes& o, double valor);

std::string ManterCodigo(const DanfeOpcoes& o, std::string_view ean, std::string_view codigo);
std::string ManterNomeImpresso(const DanfeOpcoes& o, std::string_view nome, std::string_view fantasia);
std::string ManterUnidades(std::string_view uCom, std::string_view uTrib);
std::string ManterQuantidades(const DanfeOpcoes& o, double qCom, double qTrib);
std::string ManterValoresUnitarios(const DanfeOpcoes& o, double vUnCom, double vUnTrib);
std::string ManterVprod(const DanfeOpcoes& o, Currency vProd, Currency vDesc);
std::string ManterdvTotTrib(const DanfeOpcoes& o, Currency vTotTrib);
std::string ManterCst(const nfe::TNFe& nfe, int item);
std::string ManterinfAdProd(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item);
std::string ManterXPedNItemPed(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item);
std::string ManterXProd(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item);
double ManterVDesc(const DanfeOpcoes& o, Currency vDesc, double vUnCom, Currency qCom);
double ManterVTribPerc(const DanfeOpcoes& o, Currency vTotTrib, Currency vProd, Currency vNF);
Currency CalcularValorLiquidoItem(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item);
Currency CalcularValorDescontoItem(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item);

std::string ManterInfAdFisco(const nfe::TNFe& nfe);
std::string ManterInfCompl(const nfe::TNFe& nfe);
std::string ManterInfContr(const DanfeOpcoes& o, const nfe::TNFe& nfe);
std::string ManterObsFisco(const nfe::TNFe& nfe);
std::string ManterProcreferenciado(const nfe::TNFe& nfe);
std::string ManterDocreferenciados(const DanfeOpcoes& o, const nfe::TNFe& nfe);
std::string ManterContingencia(const nfe::TNFe& nfe);
std::string ManterProtocolo(const nfe::TNFe& nfe);
std::string ManterSuframa(const DanfeOpcoes& o, const nfe::TNFe& nfe);
std::string ManterPagamentos(const DanfeOpcoes& o, const nfe::TNFe& nfe);
std::string ManterDescricaoPagamentos(const DanfeOpcoes& o, const nfe::TpagCollectionItem& pag);

} // namespace qv::danfe
