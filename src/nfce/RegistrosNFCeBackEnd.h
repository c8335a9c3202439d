#pragma once

#include "nfce/RegistrosNFCe.h"

#include <memory>

namespace qv::nfce {

// The engine's records on the back end, through the data layer's session.
// A refused call raises std::runtime_error with the call's name.
class TRegistrosNFCeBackEnd : public TRegistrosNFCe {
public:
    TRegistrosNFCeBackEnd();
    ~TRegistrosNFCeBackEnd() override;

    void AtualizarChaveProtoc(const std::string& chave, const std::string& protocolo, DateTime recebimento,
                              int registroRef) override;
    void AtualizarChaveSubstituta(const std::string& chave, const std::string& chaveSubstituida,
                                  DateTime recebimento, int registroRef) override;
    void AtualizarStatusNF(const std::string& status, int registroRef) override;
    void CancelarRegistroNF(int registroRef) override;
    void LimparReferenciaNF(int registroRef) override;
    int NovoNumeroNFCe(int registroRef, int numeroSubstituido) override;
    void GravarRepositorio(int notaFiscalRef, const std::string& tipo, const std::string& xml) override;
    void GravarLog(int notaFiscalRef, const std::string& mensagem) override;
    std::optional<TNotaFiscalRegistrada> BuscarNotaFiscal(const std::string& filtro) override;

private:
    class Modulos;
    std::unique_ptr<Modulos> m_;
};

} // namespace qv::nfce
