#include "pos/TefEventosNFCe.h"

#include "app/ServicosTela.h"
#include "data/common/ExibirMensagem.h"
#include "pos/TFormMenuTEF.h"
#include "pos/TFormObtemCampo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QWidget>

#include <memory>

namespace qv {

using namespace tef;

namespace {
constexpr const char* kUnidadeTefEventosNFCe = "uFrmNFCe";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

void TefEventosNFCe::ExibeMenu(const std::string& titulo, const std::vector<std::string>& opcoes, int& item,
                               bool& voltar) {
    auto menu = std::make_unique<TFormMenuTEF>();
    menu->setTitulo(q(titulo));
    QStringList l;
    for (const auto& o : opcoes)
        l << q(o);
    menu->setOpcoes(l);
    servicosTela().ExecutarModal(menu.get());
    if (menu->result() == mrRetryTEF)
        voltar = true;
    else if (menu->result() == mrOkTEF)
        item = menu->ItemSelecionado();
}

void TefEventosNFCe::ObtemCampo(const TefDefinicaoCampo& def, std::string& resposta, bool& digitado,
                                bool& voltar) {
    auto campo = std::make_unique<TFormObtemCampo>();
    campo->setTitulo(q(def.Titulo));
    campo->TamanhoMaximo = def.TamanhoMaximo;
    campo->TamanhoMinimo = def.TamanhoMinimo;
    campo->setResposta(q(resposta));
    switch (def.TipoCampo) {
    case TefOperacaoCampo::tcDouble:
        campo->TipoCampo = TTipoCampo::tcoCurrency;
        break;
    case TefOperacaoCampo::tcCMC7:
    case TefOperacaoCampo::tcBarCode:
        campo->TipoCampo = TTipoCampo::tcoNumeric;
        break;
    case TefOperacaoCampo::tcString:
    case TefOperacaoCampo::tcStringMask:
        campo->TipoCampo = TTipoCampo::tcoString;
        break;
    }
    campo->setOcultar(def.TipoCampo == TefOperacaoCampo::tcStringMask);
    servicosTela().ExecutarModal(campo.get());
    if (campo->result() == mrOkTEF) {
        digitado = true;
        resposta = campo->Resposta().toStdString();
    } else if (campo->result() == mrRetryTEF) {
        voltar = true;
    }
}

void TefEventosNFCe::ExibeMsg(TefOperacaoMensagem op, const std::string& msg, int& resultado) {
    switch (op) {
    case TefOperacaoMensagem::opmOK:
        TExibirMensagem::Exibir(kUnidadeTefEventosNFCe, "Alerta#<S1>", {msg});
        resultado = mrOK;
        break;
    case TefOperacaoMensagem::opmYesNo:
        resultado = TExibirMensagem::Exibir(kUnidadeTefEventosNFCe, "Confirma#<S1> ?", {msg}) == mrYes ? mrOK : mrNone;
        break;
    case TefOperacaoMensagem::opmExibirMsgOperador:
    case TefOperacaoMensagem::opmExibirMsgCliente:
        if (lblTEFMensagem)
            lblTEFMensagem->setText(q(msg));
        break;
    case TefOperacaoMensagem::opmRemoverMsgOperador:
    case TefOperacaoMensagem::opmRemoverMsgCliente:
        if (lblTEFMensagem)
            lblTEFMensagem->clear();
        break;
    case TefOperacaoMensagem::opmDestaqueVia: {
        // The pause between the receipt copies, counting down.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < duracaoDestaqueMs) {
            const int resta = static_cast<int>((duracaoDestaqueMs - t.elapsed()) / 1000);
            if (lblTEFMensagem)
                lblTEFMensagem->setText(q(msg) + " " + QString::number(resta));
            QCoreApplication::processEvents();
            QThread::msleep(
                static_cast<unsigned long>(std::min<qint64>(200, duracaoDestaqueMs - t.elapsed() + 1)));
        }
        if (lblTEFMensagem)
            lblTEFMensagem->setText(q(msg));
        break;
    }
    }
    QCoreApplication::processEvents();
}

void TefEventosNFCe::AguardaResp(TefTipoCliente cliente, bool tecladoBloqueado, const std::string& arquivo,
                                 int segundos, bool& interromper) {
    if (FCanceladoPeloOperador) {
        FCanceladoPeloOperador = false;
        interromper = true;
        return;
    }
    QString texto;
    if (cliente == TefTipoCliente::gpCliSiTef || cliente == TefTipoCliente::gpCliSiTefModular) {
        if (arquivo == "23" || !tecladoBloqueado)
            return;
        tecladoBloqueado_ = false;
        if (lytItensParcela)
            lytItensParcela->setEnabled(true);
        texto = QStringLiteral("Aguardando Resposta do Pinpad.  Pressione <ESC> para Cancelar");
        FCanceladoPeloOperador = false;
    } else {
        if (segundos == FTempoDeEspera)
            return;
        texto = "Aguardando: " + q(arquivo) + " " + QString::number(segundos);
        FTempoDeEspera = segundos;
    }
    if (lblTEFMensagemLog)
        lblTEFMensagemLog->setText(texto);
    QCoreApplication::processEvents();
}

void TefEventosNFCe::Conectar(TefEventos& ev, std::function<TefTipoCliente()> clienteAtivo) {
    ev.OnAguardaResp = [this, clienteAtivo](const std::string& arquivo, int segundos, bool& interromper) {
        AguardaResp(clienteAtivo(), tecladoBloqueado_, arquivo, segundos, interromper);
    };
    ev.OnAntesFinalizarRequisicao = [this] {
        FCanceladoPeloOperador = false;
        FTempoDeEspera = 0;
    };
    ev.OnBloqueiaMouseTeclado = [this](bool bloqueia, bool& tratado) {
        tecladoBloqueado_ = bloqueia;
        if (lytItensParcela)
            lytItensParcela->setEnabled(!bloqueia);
        tratado = false;
    };
    ev.OnExibeMsg = [this](TefOperacaoMensagem op, const std::string& m, int& r) { ExibeMsg(op, m, r); };
    ev.OnExibeQRCode = [](const std::string&) {};
    ev.OnGravarLog = [](const std::string&, bool& tratado) { tratado = false; };
    ev.OnInfoECF = [this](TefInfoECF info, std::string& resposta) {
        switch (info) {
        case TefInfoECF::ineSubTotal:
            resposta = textoSubTotal ? textoSubTotal().trimmed().toStdString() : std::string();
            break;
        case TefInfoECF::ineEstadoECF:
            resposta = isFinalizacao && isFinalizacao() ? "P" : "L";
            break;
        case TefInfoECF::ineTotalAPagar:
            resposta = textoTotal ? textoTotal().trimmed().toStdString() : std::string();
            break;
        }
    };
    ev.OnComandaECF = [](TefOperacaoECF, const TefResposta&, int& r) { r = 1; };
    ev.OnComandaECFAbreVinculado = [](const std::string&, Currency, int& r) { r = 1; };
    ev.OnComandaECFPagamento = [](const std::string&, Currency, int& r) { r = 1; };
    ev.OnComandaECFSubtotaliza = [](Currency, int&) {};
    ev.OnComandaECFImprimeVia = [this](int, const std::vector<std::string>& linhas, int& r) {
        QStringList l;
        for (const auto& s : linhas)
            l << q(s);
        const bool ok = imprimirTexto && imprimirTexto(l.join('\n'), isDanfe57 && isDanfe57());
        // A receipt that did not print is not reported as printed.
        r = ok ? 1 : 0;
    };
    ev.OnDepoisCancelarTransacoes = [](const std::vector<TefResposta>&) {};
    ev.OnDepoisConfirmarTransacoes = [](const std::vector<TefResposta>&) {};
    ev.OnExibeMenu = [this](const std::string& t, const std::vector<std::string>& o, int& i, bool& v) {
        ExibeMenu(t, o, i, v);
    };
    ev.OnObtemCampo = [this](const TefDefinicaoCampo& d, std::string& r, bool& dg, bool& v) {
        ObtemCampo(d, r, dg, v);
    };
    ev.OnLiberarAdministrativo = [this] { return liberarSupervisor && liberarSupervisor(); };
}

} // namespace qv
