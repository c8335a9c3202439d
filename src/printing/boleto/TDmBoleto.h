#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/modules/TDmEntidade.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "printing/boleto/TQvBoleto.h"

namespace qv {

class TClassBoleto;
class TClassAtualizaArquivo;
class TDmBanco;
class TDmRegistroCompleto;
class TDmMinhaEmpresa;
class TDmEmpresa;
class TDmEmpresaEndereco;

// Where to save a file: title, proposed name, filter; empty when the user gave up.
using EscolhaSalvar =
    std::function<std::string(const std::string& titulo, const std::string& sugestao, const std::string& filtro)>;

// The boletos of the installments of credit records: the rows, the server's
// banking work (issue, second copy, e-mail, remittance, return and
// settlement) and the slip's PDF, made here from the bank account, the own
// company, the record and its party.
class TDmBoleto : public TDmEntidade {
public:
    static constexpr int SlotBoleto = 1, SlotRemessa = 2, SlotRetorno = 3;

    TDmBoleto();
    ~TDmBoleto() override;

    TQvBoleto QvBoleto1;
    TQvBoletoFCFR QvBoletoReport1;
    std::unique_ptr<TDmBanco> DmBanco;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmMinhaEmpresa> DmMinhaEmpresa;
    std::unique_ptr<TDmEmpresa> DmEmpresa;
    std::unique_ptr<TDmEmpresaEndereco> DmEmpresaEndereco;
    bool FSegundaVia = false;

    using TDmEntidade::Alterar;
    using TDmEntidade::Buscar;
    using TDmEntidade::BuscarFiltros;
    using TDmEntidade::Excluir;
    using TDmEntidade::Incluir;

    bool AlterarNossoNumero(TClassBoleto& oBoleto);
    bool AlterarNumRemessa(TClassBoleto& oBoleto);
    void CancelarBoleto(const std::string& RegistroRef);
    bool isSegundaVia(const std::string& RegistroRef);
    bool GerarBoletoQV(const std::string& AID, bool isSegundaVia);
    bool EnviarEmailBoletoQV(const std::string& AID);
    // The PDF in ~/.Brintal/Boleto; false when nothing could be made, the
    // reason in UltimoErro().
    bool GerarPDFBoletoQVNovo(const std::string& AID, bool Abrir);
    // Nothing when the user gave up choosing the file.
    std::optional<bool> GerarRemessaBoletoQV(const std::vector<std::string>& strLista, const EscolhaSalvar& escolher);
    bool CarregarRetornoBoletoQV(const std::string& Arq, int VRefBanco);
    bool ExecutarRetornoBoletoQV(int vRegistro_Ref, Currency vValor, Currency vJuros, DateTime vDataPagamento);
    std::unique_ptr<TClassAtualizaArquivo> RetornaArquivo(const std::string& nome, int VRefBanco);
    TQvBoleto* CarregarBoletoQV(int VReferencia);
    void ConfigurarQV(TQvBoleto& QvBoleto);
    void CarregarDadosQV(TQvBoleto& QvBoleto);

    // The PDF written by the last GerarPDFBoletoQVNovo, and why the last one failed.
    const std::filesystem::path& ArquivoPDF() const { return arquivoPdf_; }
    const std::string& UltimoErro() const { return ultimoErro_; }

private:
    // The newest boleto of a record (slot 1 on its last row); false without one.
    bool ultimoBoleto(const std::string& RegistroRef);
    bool acaoServidor(const std::string& resource);
    // A JSON body POSTed; true unless refused. `slot` > 0 takes the reply rows.
    bool postar(const std::string& resource, const std::string& corpo, int slot, bool mostrarErro);

    std::filesystem::path arquivoPdf_;
    std::string ultimoErro_;
};

} // namespace qv
