#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>

namespace qv::nfce {

// An NF header as the back end holds it.
struct TNotaFiscalRegistrada {
    int Referencia = 0;
    int RegistroRef = 0;
    int Numero = 0;
    std::string Chave;
    Currency ValorTotal;
};

// What the NFC-e engine records on the back end for a sale's document.
class TRegistrosNFCe {
public:
    virtual ~TRegistrosNFCe() = default;
    virtual void AtualizarChaveProtoc(const std::string& chave, const std::string& protocolo, DateTime recebimento,
                                      int registroRef) = 0;
    // The key of an offline re-issue, and in the same write the key of the
    // pending document it replaces: the pending one's substitute is found by
    // it ("chavesubstituida=…" below), never by its number.
    virtual void AtualizarChaveSubstituta(const std::string& chave, const std::string& chaveSubstituida,
                                          DateTime recebimento, int registroRef) = 0;
    virtual void AtualizarStatusNF(const std::string& status, int registroRef) = 0;
    virtual void CancelarRegistroNF(int registroRef) = 0;
    virtual void LimparReferenciaNF(int registroRef) = 0;
    // A fresh number of the series for the record's NF, allocated by the back
    // end, in place of `numeroSubstituido`; asked again, it gives the same one.
    virtual int NovoNumeroNFCe(int registroRef, int numeroSubstituido) = 0;
    virtual void GravarRepositorio(int notaFiscalRef, const std::string& tipo, const std::string& xml) = 0;
    virtual void GravarLog(int notaFiscalRef, const std::string& mensagem) = 0;
    // The first live NFC-e header matching the filter ("chave=…",
    // "numero=…&serie=…&modelo=65", or "chavesubstituida=…": the header whose
    // document replaced the pending one of that key); none: empty. A refused
    // read throws.
    virtual std::optional<TNotaFiscalRegistrada> BuscarNotaFiscal(const std::string& filtro) = 0;
};

} // namespace qv::nfce
