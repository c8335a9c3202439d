#include "nfce/NotaFiscalNFCe.h"

#include "data/common/ConfiguracaoNFCe.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"

namespace qv::nfce {

namespace {

std::string observacao(const ConfiguracaoNFCe& estacao, const TDadosNotaFiscalNFCe& dados) {
    if (dados.ObservacaoDigitada && !text::trim(*dados.ObservacaoDigitada).empty())
        return *dados.ObservacaoDigitada;
    std::string obs;
    for (const std::string& linha : estacao.ObservacoesFixas)
        obs += (obs.empty() ? "" : "\n") + linha; // a CR would not survive the XML
    return obs;
}

} // namespace

void PreencherNotaFiscalNFCe(TClassRegistroCompleto& venda, const ConfiguracaoNFCe& estacao,
                             const TDadosNotaFiscalNFCe& dados) {
    for (auto& p : venda.ListaRegistro) {
        p->TipoRegistro = "C";
        p->ModeloRegistro = "IT";
        p->Caixa_NFCe = estacao.Serie;
        p->Descricao = "Venda NFCe";
        p->Origem = "NFCe";
        p->Empresa_Ref = dados.EmpresaCodigo;
    }
    // A header kept from an earlier attempt keeps its references and number.
    if (venda.ListaRNotaFiscal.empty())
        venda.ListaRNotaFiscal.append();
    TClassRNotaFiscal& nf = venda.ListaRNotaFiscal[0];
    nf.TipoRegistro = "C";
    nf.ModeloRegistro = "IT";
    nf.Serie = estacao.Serie;
    nf.Modelo = "65";
    nf.Status = "Pendente";
    nf.Ambiente = dados.Ambiente;
    nf.FretePorConta = "1.Destinatário";
    nf.TipoConsumidor = "1 - Consumidor Final";
    nf.PresencaConsumidor = "1 - Operação presencial";
    nf.DataCadastro = dados.Agora;
    nf.DataSaida = dados.Agora;
    nf.Empresa_Ref = dados.EmpresaCodigo;
    nf.Obs = observacao(estacao, dados);
    if (dados.EmpresaCodigo < 1)
        nf.Cpf = text::digitsOnly(dados.CpfDigitado).empty() ? std::string() : dados.CpfDigitado;
}

} // namespace qv::nfce
