#pragma once

#include <cstdint>
#include <string>

#include "data/base/TDmBase.h"
#include "platform/Currency.h"

namespace qv {

// The cash register periods of a user and a cash number (at the point of
// sale, its NFC-e series): opening, closing, the search of the open ones and
// the sums of their rows. The back end keeps the periods.
class TDmFechamentoCaixa : public TDmBase {
public:
    TDmFechamentoCaixa();

    static constexpr int SlotCaixa = 1, TabelaCaixa = 32;

    // PUT FechamentoCaixaAbrirCaixa/<user>/<client>/<cash number>; a blank
    // number travels as "XXX". False when the back end refused (said).
    bool AbrirCaixa(std::int32_t usuario, const std::string& numeroCaixa);
    // POST FechamentoCaixaFecharCaixa/…, the same rules.
    bool FecharCaixa(std::int32_t usuario, const std::string& numeroCaixa);
    // The periods of `filtro` into slot 1; with a success callback it returns at once.
    bool Buscar(const std::string& filtro, Callback funcaoErro = nullptr, Callback funcaoSucesso = nullptr);
    // True at the first loaded row open ("S") of that user and number; false
    // when there is none or on any error.
    bool VerificaCaixaAberto(std::int32_t usuario, const std::string& numeroCaixa);
    // Adds the counted rows (open, of that user and number) to the totals
    // below; the caller resets them first. Errors are swallowed.
    void CalcularTotal(std::int32_t usuario, const std::string& numeroCaixa);
    // Zeroes the totals and their texts.
    void ZerarTotais();
    // The `Referencia` of the period last read (0: none).
    std::int32_t ReferenciaCaixa();

    Currency vRecebido, vPago, vTotal, vSuprimento, vSangria;
    std::string vDataAbertura, vNomeUsuario;
};

// "usuario=<user>&aberto=S", with "&numerocaixa=<number>" when one is given.
std::string FiltroCaixaAberto(std::int32_t usuario, const std::string& numeroCaixa);

} // namespace qv
