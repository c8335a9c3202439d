#pragma once

#include "nfce/ConfiguracaoQV.h"
#include "nfce/checkout/FinalizacaoCheckout.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

namespace qv {

class TQvNFe;
namespace nfce {
class TConfigContigencia;
}

// The checkout's NFC-e through the engine, the back end and the receipt
// templates. Each sale gets a component set up afresh at the station's
// clock; receipts are read back from the back end's XML repository.
class EmissaoNFCeBackEnd final : public EmissaoCheckout {
public:
    // One receipt PDF to print: its bytes and whether it is the consumer's copy.
    using Impressora = std::function<bool(const std::string& pdf, const std::string& titulo)>;

    EmissaoNFCeBackEnd(nfce::TDadosMinhaEmpresa empresa, nfce::TConfiguracaoNFCe configuracao,
                       Impressora impressora);
    ~EmissaoNFCeBackEnd() override;

    nfce::TResultadoEmissao GravarVenda(TClassRegistroCompleto& venda) override;
    bool ImprimirNFCe(std::int32_t registroRef, bool duasVias, bool emitidaOffLine = false) override;
    nfce::TResultadoEmissao CancelarNFCe(std::int32_t registroRef, const std::string& motivo) override;
    bool OffLine() const override { return offline ? offline() : false; }
    int Retomar() override;
    // What a fresh process pays once (schema, certificate, receipt fonts),
    // paid on another thread while the cashier opens the register; the
    // destructor waits for it.
    void AquecerEmSegundoPlano();

    // Set up of each fresh component after the configuration (tests: their SEFAZ's CA).
    std::function<void(TQvNFe&)> prepararComponente;
    // The station's clock and system version for the document.
    std::function<DateTime()> agora;
    std::string VersaoSistema = "Quorvel";
    nfce::TResponsavelTecnico RespTec;
    std::function<bool()> offline;
    // The contingency's folders: with them each sale is journalled from
    // before its save until its number is accounted for, and each signed
    // document keeps a copy in flight until its outcome is stored.
    std::shared_ptr<const nfce::TConfigContigencia> contingencia;
    // The 57 mm templates instead of the 80 mm ones.
    bool Danfe57 = false;
    // Step hook of the engine, for crash tests.
    std::function<void(const char*, const std::string&)> Etapa;

private:
    std::unique_ptr<TQvNFe> componente();
    // Loads the record's NFC-e from the repository; false when none is there.
    bool CarregarNFCeRepositorio(std::int32_t registroRef, TQvNFe& qv, bool& cancelada, bool emitidaOffLine);
    bool imprimir(TQvNFe& qv, bool cancelada, bool viaConsumidor);
    std::string modeloRecibo(bool evento) const;

    nfce::TDadosMinhaEmpresa empresa_;
    nfce::TConfiguracaoNFCe configuracao_;
    Impressora impressora_;
    std::future<void> aquecimento_;
};

} // namespace qv
