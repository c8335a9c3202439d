// The selling road of the checkout: the scale, the customer, discounts,
// payments with the TEF client, the save and the NFC-e, its receipts and
// its cancellation. The rules live in the checkout's models; this file
// copies between them and the controls.

#include "pos/TfrmNFCe.h"

#include "ui_TfrmNFCe.h"

#include "data/common/ConfiguracaoTEF.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/balanca/TQvBalanca.h"
#include "platform/tef/TQvTEFD.h"
#include "pos/TTefNFCe.h"
#include "pos/TfrmRegistroParcelaConsulta.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "records/panels/TextoNumero.h"
#include "records/screens/TfrmRegistroProduto.h"
#include "records/screens/TfrmRegistroProdutoConsulta.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace qv {

namespace {

constexpr const char* kUnidadeNFCeVenda = "uFrmNFCe";
constexpr const char* kMotivoCancelamento = "Erro na emissao da NFCe";

QString qNFCeVenda(const std::string& s) { return QString::fromStdString(s); }
std::string sNFCeVenda(const QString& t) { return t.toStdString(); }

bool simNFCeVenda(int resultado) { return resultado == 6; }

} // namespace

void TfrmNFCe::fita(const std::string& linha) {
    ui_->MemoListaProdutos->appendPlainText(qNFCeVenda(linha));
    auto* barra = ui_->MemoListaProdutos->verticalScrollBar();
    barra->setValue(barra->maximum());
}

void TfrmNFCe::fita(const std::vector<std::string>& linhas) {
    for (const auto& l : linhas)
        fita(l);
}

std::vector<std::string> TfrmNFCe::Fita() const {
    std::vector<std::string> r;
    const QString t = ui_->MemoListaProdutos->toPlainText();
    if (t.isEmpty() && ui_->MemoListaProdutos->document()->blockCount() <= 1)
        return r;
    for (const QString& l : t.split('\n'))
        r.push_back(sNFCeVenda(l));
    return r;
}

void TfrmNFCe::badges(QWidget* visivel) {
    auto& u = *ui_;
    for (QLabel* b : {u.rtgProcessamentoGravar, u.rtgProcessamentoEmitir, u.rtgProcessamentoImprimir})
        b->setVisible(b == visivel);
    QApplication::processEvents();
}

// The scale, the TEF client and the emission, after the configuration.
void TfrmNFCe::iniciarPerifericos() {
    const qv::ConfiguracaoNFCe& c = venda_->Configuracao;
    const std::string modelo = text::trim(c.ModeloBalanca);
    if (!dep_.lerPeso && !modelo.empty() && modelo != "balNenhum") {
        balancaDispositivo_ = std::make_unique<TQvBalanca>();
        balancaDispositivo_->Modelo = modelo;
        balancaDispositivo_->Porta = c.PortaBalanca;
        if (!balancaDispositivo_->Ativar())
            alerta(balancaDispositivo_->Erro());
    }
    if (!modelo.empty() && modelo != "balNenhum" && c.BalancaAutomatica)
        TimerBalanca->start();

    if (TipoClienteTEF(c.ModeloTef) != tef::TefTipoCliente::gpNenhum || !text::trim(c.ModeloTef).empty()) {
        tef::TefConfiguracao cfg = dep_.configuracaoTef ? dep_.configuracaoTef(c, Empresa)
                                                        : ConfiguracaoComponenteTEF(c, Empresa.CnpjCpf, "1.0");
        auto& u = *ui_;
        tefEventos_.lblTEFMensagem = u.lblTEFMensagem;
        tefEventos_.lytItensParcela = fParcelaConsulta_ ? fParcelaConsulta_->ltbParcela() : nullptr;
        tefEventos_.textoSubTotal = [this] { return ui_->lblLateralTotalValorSubTotal->text().trimmed(); };
        tefEventos_.textoTotal = [this] { return ui_->lblLateralTotalValorTotal->text().trimmed(); };
        tefEventos_.isFinalizacao = [this] { return venda_->isFinalizacao; };
        tefEventos_.isDanfe57 = [this] { return venda_->Configuracao.Danfe57; };
        tef::TefEventos eventos;
        tefEventos_.Conectar(eventos, [this] {
            return tefComponente_ ? tefComponente_->GPAtual() : tef::TefTipoCliente::gpNenhum;
        });
        tefComponente_ = std::make_unique<tef::TQvTEFD>(cfg, eventos);
        tef_ = std::make_unique<TTefNFCe>(*tefComponente_, c.ModeloTef);
        tef_->mostrarRtgTEF = [this](bool v) {
            ui_->rtgTEF->setVisible(v);
            QApplication::processEvents();
        };
        tef_->Inicializar();
    }
    emissao();
}

EmissaoCheckout* TfrmNFCe::emissao() {
    if (!emissao_ && dep_.emissao && venda_->QVConfigurado) {
        emissao_ = dep_.emissao(Empresa, ConfiguracaoNFCe);
        // What a stop left between a payment and its outcome is settled
        // before the first sale.
        if (emissao_)
            emissao_->Retomar();
    }
    iniciarContingencia();
    return emissao_.get();
}

// One reading; the timer stops meanwhile so that readings never overlap.
void TfrmNFCe::TimerBalancaTimer() {
    const std::string modelo = text::trim(venda_->Configuracao.ModeloBalanca);
    if (modelo.empty() || modelo == "balNenhum")
        return;
    const bool ligado = TimerBalanca->isActive();
    TimerBalanca->stop();
    Currency kg;
    if (dep_.lerPeso)
        kg = dep_.lerPeso(500);
    else if (balancaDispositivo_ && balancaDispositivo_->Ativo())
        kg = Currency::fromDoubleHalfAwayFromZero(balancaDispositivo_->readWeight(500));
    balanca_.ANT_RETORNO_BALANCA = venda_->ANT_RETORNO_BALANCA;
    if (auto nova = balanca_.Ler(kg, sNFCeVenda(ui_->edtVendaEdit->text()))) {
        ui_->edtVendaEdit->setText(qNFCeVenda(*nova));
        ui_->edtVendaEdit->end(false);
    }
    venda_->RETORNO_BALANCA = balanca_.RETORNO_BALANCA;
    venda_->ANT_RETORNO_BALANCA = balanca_.ANT_RETORNO_BALANCA;
    if (ligado)
        TimerBalanca->start();
}

void TfrmNFCe::AbrirConsultaProduto() {
    auto& u = *ui_;
    painelItens_->AbrirConsultaProdutoNfCe(QuantidadeDaEntrada(sNFCeVenda(u.edtVendaEdit->text())));
    mostrarPainel(u.rtgProdutoConsulta);
    if (auto* consulta = fRegistroProduto_->fProdutoConsulta())
        consulta->FocoEmSearch();
}

// Customer identification ----------------------------------------------------

void TfrmNFCe::SolicitarCPF() {
    auto& u = *ui_;
    if (!MostrarPainelCPF(sNFCeVenda(u.edtCPF->text()), sNFCeVenda(u.edtNome->text()), venda_->isCPFAbortado))
        return;
    mostrarPainel(u.rtgInformarCPF, u.edtCPF);
}

bool TfrmNFCe::edtCPFExit() {
    auto& u = *ui_;
    const std::string cpf = sNFCeVenda(u.edtCPF->text());
    if (!CpfInformado(cpf))
        return true;
    if (!TFuncoesApoio::ValidaCPF(cpf)) {
        alerta(msg::CpfInvalido);
        venda_->Teclas.isMensagemAtiva = true;
        u.edtCPF->setFocus();
        return false;
    }
    IdentificarClienteCPF();
    return true;
}

void TfrmNFCe::selecionarEmpresa(const EmpresaCheckout& e, bool complemento) {
    venda_->FEmpresaCodigo = e.Referencia;
    if (complemento)
        venda_->Complemento().SetEmpresaRef(e.Referencia);
    ui_->lblEmpresaIdentificacao->setText(qNFCeVenda(e.Nome));
}

void TfrmNFCe::IdentificarClienteCPF() {
    auto& u = *ui_;
    const std::string cpf = sNFCeVenda(u.edtCPF->text());
    cpfInativo_ = false;
    if (!CpfInformado(cpf) || !dep_.empresaPorCpf)
        return;
    const auto e = dep_.empresaPorCpf(cpf);
    if (!e || e->Referencia < 1) {
        u.lblEmpresaIdentificacao->setText(qNFCeVenda(cpf));
        return;
    }
    if (text::upper(text::trim(e->Status)) == "INATIVO") {
        cpfInativo_ = true;
        alerta(msg::EmpresaInativa);
        venda_->Teclas.isMensagemAtiva = true;
        return;
    }
    u.edtNome->setText(qNFCeVenda(e->Nome));
    selecionarEmpresa(*e, true);
}

void TfrmNFCe::CadastrarConsumidor() {
    auto& u = *ui_;
    const std::string cpf = sNFCeVenda(u.edtCPF->text());
    const std::string nome = text::trim(sNFCeVenda(u.edtNome->text()));
    if (!CpfInformado(cpf) || nome.empty() || !dep_.cadastrarConsumidor)
        return;
    dep_.cadastrarConsumidor(cpf, nome);
}

void TfrmNFCe::lblInformarCPFConfirmarClick() {
    auto& u = *ui_;
    if (!CpfInformado(sNFCeVenda(u.edtCPF->text()))) {
        alerta(msg::PreenchaCpf);
        venda_->Teclas.isMensagemAtiva = true;
        u.edtCPF->setFocus();
        return;
    }
    // Validates and looks the CPF up; an inactive company's CPF is neither
    // used nor registered again as a consumer.
    if (!edtCPFExit() || cpfInativo_)
        return;
    venda_->isCPFAbortado = false;
    venda_->Teclas.isMensagemAtiva = false;
    if (venda_->FEmpresaCodigo <= 0) {
        CadastrarConsumidor();
        IdentificarClienteCPF();
    }
    RetornarVenda();
}

void TfrmNFCe::lblInformarCPFAbortarClick() {
    venda_->isCPFAbortado = true;
    venda_->Teclas.isMensagemAtiva = false;
    RetornarVenda();
    if (venda_->Configuracao.IdentificarClienteInicio)
        PerguntarIdentificacaoCliente();
}

void TfrmNFCe::PerguntarIdentificacaoCliente() {
    if (venda_->isIdentificarClienteInicioOk || venda_->FEmpresaCodigo > 0)
        return;
    venda_->Teclas.isMensagemAtiva = true;
    const bool identificar = simNFCeVenda(TExibirMensagem::Exibir(kUnidadeNFCeVenda, msg::IdentificarCliente));
    venda_->isIdentificarClienteInicioOk = true;
    venda_->CelulaEmpresaVisivel = false;
    ui_->lytVendaBase03_1->hide();
    if (identificar && venda_->FEmpresaCodigo <= 0)
        ExecutarAcao({AcaoCheckout::ListaEmpresas, {}, {}});
}

// Discounts and surcharges ----------------------------------------------------

PainelAjuste& TfrmNFCe::ajusteVisivel() {
    return ui_->rtgDescontoAcressimoItem->isHidden() ? ajusteTotal_ : ajusteItem_;
}

void TfrmNFCe::lblDescontoAcressimoItemOKClick() {
    auto& u = *ui_;
    u.rtgDescontoAcressimoItem->hide();
    const Currency valor = LerNumeroDigitado(sNFCeVenda(u.edtDescontoAcressimoItem->text())).value_or(Currency());
    Currency valorItem;
    for (const auto& l : painelItens_->Linhas())
        if (l.Produto_Ref > 0)
            valorItem = Currency::multiplyHalfAwayFromZero(l.Quantidade, l.ValorUnitario).roundHalfAwayFromZero(2);
    const Ajuste a = AjusteItem(ajusteItem_.tipo, valor, venda_->TotalGeral, venda_->Complemento().RetornoDesconto(),
                                valorItem);
    if (!a.alerta.empty()) {
        alerta(a.alerta);
        venda_->Teclas.isMensagemAtiva = true;
    } else if (a.aplicar) {
        if (ajusteItem_.tipo == TipoAjuste::Desconto)
            painelItens_->SetDescontoItem(valor);
        else
            painelItens_->SetAcressimoItem(valor);
        fita(a.fita);
    }
    CalculoValorTotal(false, false, false);
    RetornarVenda();
}

void TfrmNFCe::lblDescontoAcressimoTotalOkClick() {
    auto& u = *ui_;
    u.rtgDescontoAcressimoTotal->hide();
    const Currency valor = LerNumeroDigitado(sNFCeVenda(u.edtDescontoAcressimoTotal->text())).value_or(Currency());
    const Ajuste a =
        AjusteTotal(ajusteTotal_.tipo, valor, venda_->TotalGeral, venda_->Complemento().RetornoDesconto());
    if (!a.alerta.empty()) {
        alerta(a.alerta);
        venda_->Teclas.isMensagemAtiva = true;
    } else if (a.aplicar) {
        if (ajusteTotal_.tipo == TipoAjuste::Desconto)
            venda_->Complemento().SetDesconto(valor);
        else
            venda_->Complemento().SetDespesas(valor);
        fita(a.fita);
    }
    CalculoValorTotal(false, false, false);
    RetornarVenda();
}

// Payments --------------------------------------------------------------------

void TfrmNFCe::FinalizarVenda() {
    auto& u = *ui_;
    if (venda_->isFinalizado) {
        fita(std::vector<std::string>{"Reenviando...", ""});
        u.edtVendaEdit->clear();
        GravarVenda();
        return;
    }
    if (painelItens_->ValorTotalProdutos() > Currency() && !venda_->isFinalizacao) {
        venda_->isFinalizacao = true;
        fParcelaConsulta_->Carregar();
        // The payment lines take the types the picker offers.
        std::vector<TipoDocumentoLocal> tipos;
        for (const auto& t : fParcelaConsulta_->Tipos()) {
            TipoDocumentoLocal l;
            l.referencia = t.referencia;
            l.Descricao = t.Descricao;
            l.Status = "Ativo";
            tipos.push_back(std::move(l));
        }
        venda_->Parcelas().FuncaoSucessoDmTipoDocumento(std::move(tipos));
        mostrarPainel(u.rtgFinalizador, fParcelaConsulta_->ltbParcela());
    }
}

// The card transaction of a card payment; false when refused or failed.
bool TfrmNFCe::cartao(const TipoDocumentoPicker& tipo, Currency& valor) {
    if (text::trim(venda_->Configuracao.ModeloTef).empty() || text::trim(tipo.tipo_Integracao_Cartao) != "1")
        return true;
    valor = venda_->ValorCartao(valor);
    if (!tef_ || !(valor > Currency()))
        return false;
    ui_->rtgTEF->show();
    QApplication::processEvents();
    const bool aprovado = tef_->TransacaoTEF(valor);
    ui_->rtgTEF->hide();
    if (aprovado) {
        venda_->TEF_NSU = tef_->TEF_NSU;
        venda_->TEF_Rede = tef_->TEF_Rede;
        venda_->TEF_RedeCNPJ = tef_->TEF_RedeCNPJ;
    }
    return aprovado;
}

void TfrmNFCe::mostrarTroco() {
    auto& u = *ui_;
    u.lblLateralTotalTituloTroco->show();
    u.lblLateralTotalValorTroco->show();
    u.lblLateralTotalValorTroco->setText(qNFCeVenda(venda_->TotalTroco.toDisplayString(2)));
}

void TfrmNFCe::AdicionaTipoDocumentoNFCe(bool Sucesso) {
    auto& u = *ui_;
    const TipoDocumentoPicker* escolhido = fParcelaConsulta_ ? fParcelaConsulta_->Selecionado() : nullptr;
    const TipoDocumentoPicker tipo = escolhido ? *escolhido : TipoDocumentoPicker{};
    bool confirmado = Sucesso && escolhido;
    Currency valor = VendaCheckout::ValorDigitado(sNFCeVenda(u.edtVendaEdit->text()));
    if (confirmado)
        confirmado = cartao(tipo, valor);
    venda_->isFinalizacao = false;
    RetornarVenda();
    QApplication::processEvents();
    if (confirmado) {
        const auto pago = venda_->Pagar(tipo.Descricao, valor);
        u.edtVendaEdit->clear();
        if (pago) {
            fita(pago->fita);
            mostrarTroco();
        }
    }
    if (venda_->PagamentoCompleto() && !venda_->isFinalizado) {
        fita("Finalizando...");
        venda_->isFinalizado = true;
        GravarVenda();
    }
    atualizarTotais();
}

void TfrmNFCe::confirmarTef() {
    if (!tefComponente_ || text::trim(venda_->Configuracao.ModeloTef).empty())
        return;
    const auto pendentes = tefComponente_->RespostasPendentes();
    try {
        tefComponente_->ImprimirTransacoesPendentes();
        tefUltimaVenda_ = pendentes;
    } catch (const std::exception&) {
        // The client keeps what it could not confirm and settles it at its next start.
    }
}

void TfrmNFCe::desfazerTef() {
    if (!tefComponente_ || text::trim(venda_->Configuracao.ModeloTef).empty())
        return;
    try {
        tefComponente_->CancelarTransacoesPendentes();
    } catch (const std::exception&) {
        // Undone by the client at its next start.
    }
}

// Saving and issuing ------------------------------------------------------------

bool TfrmNFCe::GravarVenda() {
    auto& u = *ui_;
    badges(u.rtgProcessamentoGravar);
    std::string obs;
    for (const auto& l : venda_->Configuracao.ObservacoesFixas)
        obs += (obs.empty() ? "" : "\n") + l;
    if (venda_->Configuracao.DigitarObs && !venda_->TemRegistro() && dep_.perguntarTexto)
        if (auto t = dep_.perguntarTexto("Observação", "Observação"); t && !text::trim(*t).empty())
            obs = *t;
    TClassRegistroCompleto& registro = venda_->RegistroVenda(currentClock().now(), sNFCeVenda(u.edtCPF->text()), obs);
    nfce::TResultadoEmissao r;
    if (EmissaoCheckout* e = emissao()) {
        badges(u.rtgProcessamentoEmitir);
        r = e->GravarVenda(registro);
    } else {
        r.xMotivo = "Erro ao gravar a NFCe. Tente gravar novamente para reenviar.";
    }
    const DesfechoVenda d = Desfecho(r, venda_->Configuracao.ImprimirDanfeDireto);
    badges(nullptr);
    if (d.offline)
        contingenciaAposEmissao(true);
    fita(d.fita);
    for (const auto& a : d.alertas)
        alerta(a);
    if (!d.alertas.empty())
        venda_->Teclas.isMensagemAtiva = true;
    if (registro.Referencia > 0 && (d.vendida || d.encerrada))
        venda_->UltimaReferenciaGerada = registro.Referencia;
    if (d.desfazerTef)
        desfazerTef();
    if (!d.encerrada)
        return false;
    if (d.vendida) {
        confirmarTef();
        fita(FitaFinalizado());
    }
    const std::int32_t ultima = venda_->UltimaReferenciaGerada;
    Zerar();
    if (d.imprimir) {
        badges(u.rtgProcessamentoImprimir);
        emissao()->ImprimirNFCe(ultima, d.duasVias || emissao()->OffLine(), d.offline);
        badges(nullptr);
    } else if (d.perguntarImpressao) {
        ImprimirDANFETipo = "NFCe";
        u.lblImprimirDANFEMensagem->setText(QStringLiteral("Deseja imprimir a NFCe ?"));
        u.rtgImprimirDANFE->show();
        u.rtgImprimirDANFE->raise();
    }
    return true;
}

// Receipts and cancellation -----------------------------------------------------

void TfrmNFCe::ImprimirNFCe(std::int32_t Referencia) {
    EmissaoCheckout* e = emissao();
    if (!e)
        return;
    badges(ui_->rtgProcessamentoImprimir);
    // Offline, the establishment's copy too: the consumer's is the only
    // proof until the contingency transmits it.
    e->ImprimirNFCe(Referencia, e->OffLine());
    badges(nullptr);
}

void TfrmNFCe::lblImprimirDANFEConfirmarClick() {
    ui_->rtgImprimirDANFE->hide();
    if (ImprimirDANFETipo.empty() || ImprimirDANFETipo == "NFCe") {
        ImprimirNFCe(venda_->UltimaReferenciaGerada);
    } else if (ImprimirDANFETipo == "Sangria" || ImprimirDANFETipo == "Suprimento") {
        if (venda_->Configuracao.GerarPdfCaixa)
            abrirDocumentoCaixa(ImprimirDANFENomeArquivo);
        else
            imprimirDocumentoCaixa(ImprimirDANFENomeArquivo);
    }
}

void TfrmNFCe::lblCancelarNFCeOKClick() {
    auto& u = *ui_;
    u.rtgCancelarNFCe->hide();
    if (painelItens_->ValorTotalProdutos() > Currency()) {
        // Nothing saved yet: the sale is dropped and its card transactions undone.
        fita("NFCe CANCELADA");
        desfazerTef();
        Zerar();
        RetornarVenda();
        return;
    }
    if (venda_->UltimaReferenciaGerada <= 0)
        return;
    RetornarVenda();
    EmissaoCheckout* e = emissao();
    if (!e)
        return;
    const nfce::TResultadoEmissao r = e->CancelarNFCe(venda_->UltimaReferenciaGerada, kMotivoCancelamento);
    if (r.Estado != nfce::TEstadoDocumentoVenda::Cancelada) {
        alerta("Alerta#" + (r.xMotivo.empty() ? std::string("Cancelamento não realizado.") : r.xMotivo));
        venda_->Teclas.isMensagemAtiva = true;
        return;
    }
    fita("NFCe CANCELADA");
    // The card payments of the cancelled sale were confirmed with it: they
    // are cancelled in the TEF client, not merely left pending.
    if (tefComponente_) {
        for (const auto& t : tefUltimaVenda_)
            try {
                tefComponente_->CancelarTransacao(t);
            } catch (const std::exception&) {
            }
        tefUltimaVenda_.clear();
        desfazerTef();
    }
    ImprimirDANFETipo = "NFCe";
    venda_->Teclas.isMensagemAtiva = true;
    u.lblImprimirDANFEMensagem->setText(QStringLiteral("Deseja imprimir o Cancelamento?"));
    Zerar();
    u.rtgImprimirDANFE->show();
    u.rtgImprimirDANFE->raise();
    venda_->Teclas.isMensagemAtiva = true;
}

void TfrmNFCe::CancelarItemSelecionado() {
    auto& u = *ui_;
    QListWidgetItem* item = u.lbxCancelarItem->currentItem();
    if (item && painelItens_->SetarCancelamentoNFCe(item->data(Qt::UserRole).toInt())) {
        fita(std::vector<std::string>{"", "Item Cancelado : " + sNFCeVenda(item->text()), ""});
    } else {
        alerta(msg::ErroCancelarItem);
        venda_->Teclas.isMensagemAtiva = true;
    }
    CalculoValorTotal(false, false, false);
    RetornarVenda();
}

} // namespace qv
