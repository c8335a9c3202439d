// The checkout's cash tab: the cash register period of the user and series,
// withdrawals and supplies, and the cash documents the report service makes.

#include "pos/TfrmNFCe.h"

#include "ui_TfrmNFCe.h"

#include "app/ImpressaoRelatorio.h"
#include "app/TEsperaProcesso.h"
#include "data/common/ExibirMensagem.h"
#include "platform/Text.h"
#include "pos/FonteCaixa.h"
#include "pos/TImprimirPdf.h"
#include "records/model/TClassRegistroCaixa.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

#include <filesystem>

namespace qv {

namespace {

constexpr const char* kUnidadeNFCeCaixa = "uFrmNFCe";

QString qNFCeCaixa(const std::string& s) { return QString::fromStdString(s); }
std::string sNFCeCaixa(const QString& t) { return t.toStdString(); }

bool sim(int resultado) { return resultado == 6; }

} // namespace

std::int32_t TfrmNFCe::usuario() const {
    const std::string u = dep_.usuarioLogado ? text::trim(dep_.usuarioLogado()) : std::string();
    try {
        return u.empty() ? 0 : std::stoi(u);
    } catch (const std::exception&) {
        return 0;
    }
}

FonteCaixa& TfrmNFCe::caixa() {
    if (!dep_.caixa)
        dep_.caixa = FonteCaixa::BackEnd();
    return *dep_.caixa;
}

bool TfrmNFCe::lerPeriodo() {
    const auto periodo = caixa().PeriodoAberto(usuario(), venda_->SerieNFCe);
    if (periodo)
        ultimoPeriodo_ = *periodo;
    return periodo.has_value();
}

void TfrmNFCe::lblCaixaBotaoClick() {
    if (!CarregarConfiguracaoNFCe()) {
        alerta(msg::CaixaSemConfiguracao);
        venda_->Teclas.isMensagemAtiva = true;
        return;
    }
    EntrarCaixa();
}

void TfrmNFCe::EntrarCaixa() {
    auto& u = *ui_;
    if (lerPeriodo()) {
        u.MemoListaProdutos->clear();
        RetornarVenda();
        return;
    }
    u.tbcDados->setCurrentWidget(u.tbiCaixa);
    u.rtgCaixa->hide();
    u.rtgFecharCaixa->hide();
    mostrarPainel(u.rtgAbrirCaixa, u.lblAbrirCaixaConfirmar);
}

void TfrmNFCe::lblAbrirCaixaConfirmarClick() {
    if (venda_->isGerandoRelatorio)
        return;
    caixa().Abrir(usuario(), venda_->SerieNFCe);
    if (sim(TExibirMensagem::Exibir(kUnidadeNFCeCaixa, "Confirma#Deseja imprimir a abertura de caixa?")) && lerPeriodo())
        GerarRelatorioCaixa("AberturaCaixa");
    venda_->Teclas.isMensagemAtiva = true;
    ui_->MemoListaProdutos->clear();
    EntrarCaixa();
}

void TfrmNFCe::MostrarFechamentoCaixa() {
    auto& u = *ui_;
    if (!lerPeriodo()) {
        MostrarTelaCaixa();
        return;
    }
    for (QLabel* b : {u.rtgProcessamentoGravar, u.rtgProcessamentoEmitir, u.rtgProcessamentoImprimir})
        b->hide();
    u.tbcDados->setCurrentWidget(u.tbiCaixa);
    u.rtgCaixa->hide();
    u.rtgAbrirCaixa->hide();
    mostrarPainel(u.rtgFecharCaixa, u.lblFecharCaixaConfirmar);
}

void TfrmNFCe::lblFecharCaixaConfirmarClick() {
    if (venda_->isGerandoRelatorio)
        return;
    // The closing document names the period read before it was closed.
    caixa().Fechar(usuario(), venda_->SerieNFCe);
    const bool imprimir = sim(TExibirMensagem::Exibir(kUnidadeNFCeCaixa, "Confirma#Deseja imprimir o fechamento de caixa?"));
    venda_->Teclas.isMensagemAtiva = true;
    MostrarTelaCaixa();
    if (imprimir)
        GerarRelatorioCaixa("FechamentoCaixa");
    Zerar();
}

void TfrmNFCe::lblSangriaSuprimentoOKClick() {
    auto& u = *ui_;
    u.rtgSangriaSuprimento->hide();
    const Currency valor = VendaCheckout::ValorDigitado(sNFCeCaixa(u.edtSangriaSuprimento->text()));
    if (valor > Currency()) {
        TClassRegistroCaixa m;
        m.Descricao = sangriaSuprimento_.Descricao();
        m.Caixa_NFCe = venda_->SerieNFCe;
        m.Valor = valor;
        m.Usuario_Ref = usuario();
        m.Obs = text::trim(sNFCeCaixa(u.edtSangriaSuprimentoObs->text()));
        // A local number lets the back end know a retried send again.
        if (dep_.servicos.novaReferenciaLocal)
            m.ReferenciaLocal = dep_.servicos.novaReferenciaLocal();
        if (const auto ref = caixa().IncluirMovimento(m)) {
            fita(LinhaFitaSangriaSuprimento(m.Descricao, valor));
            GerarRelatorioCaixa(m.Descricao + ":" + std::to_string(*ref));
        }
    }
    Zerar();
    RetornarVenda();
}

void TfrmNFCe::TotalizacaoParcialCaixa() {
    if (lerPeriodo())
        GerarRelatorioCaixa("TotalizacaoParcialCaixa");
}

bool TfrmNFCe::GerarRelatorioCaixa(const std::string& tipo) {
    if (venda_->isGerandoRelatorio || impressaoCaixa_->Imprimindo())
        return false;
    auto documento = EscolherDocumentoCaixa(tipo, ultimoPeriodo_, venda_->SerieNFCe);
    if (!documento)
        return false;
    documentoCaixa_ = documento;
    if (documento->tipo)
        ImprimirDANFETipo = *documento->tipo;
    venda_->isGerandoRelatorio = true;
    if (!impressaoCaixa_->Imprimir({documento->relatorio, documento->nome}, documento->tabela, documento->filtro,
                                   QStringLiteral("Gerando Relatório..."))) {
        venda_->Teclas.isMensagemAtiva = true;
        return false;
    }
    return true;
}

void TfrmNFCe::PararEsperaRelatorio() {
    venda_->isGerandoRelatorio = false;
    if (!ui_->rtgFecharCaixa->isHidden())
        MostrarTelaCaixa();
}

void TfrmNFCe::documentoCaixaPronto(const std::string& arquivo) {
    if (!documentoCaixa_)
        return;
    const DocumentoCaixa d = *documentoCaixa_;
    if (d.movimento) {
        auto& u = *ui_;
        ImprimirDANFENomeArquivo = arquivo;
        u.lblImprimirDANFEMensagem->setText(qNFCeCaixa(d.pergunta));
        mostrarPainel(u.rtgImprimirDANFE);
        return;
    }
    if (venda_->Configuracao.GerarPdfCaixa && !d.sempreImprimir)
        abrirDocumentoCaixa(arquivo);
    else
        imprimirDocumentoCaixa(arquivo);
}

void TfrmNFCe::imprimirDocumentoCaixa(const std::string& arquivo) {
    const bool rolo57 = venda_->Configuracao.Danfe57;
    std::string erro;
    bool ok = false;
    if (dep_.imprimirNaoFiscal) {
        ok = dep_.imprimirNaoFiscal(arquivo, rolo57, erro);
    } else {
        TImprimirPdf impressora;
        ok = rolo57 ? impressora.ImprimirNaoFiscal_57(qNFCeCaixa(arquivo)) : impressora.ImprimirNaoFiscal(qNFCeCaixa(arquivo));
        erro = sNFCeCaixa(impressora.Erro());
    }
    if (!ok) {
        alerta("Alerta#Não foi possível imprimir o documento do caixa. " + erro);
        venda_->Teclas.isMensagemAtiva = true;
    }
}

void TfrmNFCe::abrirDocumentoCaixa(const std::string& arquivo) {
    // Only a PDF is handed to the desktop: the name came from the back end.
    if (text::asciiLower(std::filesystem::path(arquivo).extension().string()) != ".pdf") {
        alerta("Alerta#Erro Resgate arquivo relatório.");
        venda_->Teclas.isMensagemAtiva = true;
        return;
    }
    if (dep_.abrirPdf)
        dep_.abrirPdf(arquivo);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(qNFCeCaixa(arquivo)));
}

} // namespace qv
