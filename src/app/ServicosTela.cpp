#include "app/ServicosTela.h"

#include "data/common/Config.h"
#include "data/modules/DmUsuarios.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QWidget>

namespace qv {

TPermissoes ServicosTela::BuscarPermissao(const QString& nomeTabela, const QString& refUsuario) {
    // Before a login there is nobody to ask: the screen's own options rule.
    if (refUsuario.trimmed().isEmpty() || config()->Token.empty())
        return TPermissoes{};
    TDmPermissaoUsuario dm;
    // Rights that could not be read are not granted: the screen opens for reading only.
    if (!dm.PreencherPermissaoUsuarioFormulario(refUsuario.toStdString()))
        return TPermissoes{true, false, false, false};
    return dm.BuscarPermissao(nomeTabela.toStdString(), refUsuario.toStdString());
}

QString ServicosTela::EscolherArquivo(QWidget* pai, const QString& titulo, const QString& filtro) {
    return QFileDialog::getOpenFileName(pai, titulo, QString(), filtro);
}

QString ServicosTela::EscolherPasta(QWidget* pai, const QString& titulo, const QString& inicial) {
    return QFileDialog::getExistingDirectory(pai, titulo, inicial);
}

QString ServicosTela::SalvarArquivo(QWidget* pai, const QString& titulo, const QString& sugestao,
                                   const QString& filtro) {
    return QFileDialog::getSaveFileName(pai, titulo, sugestao, filtro);
}

std::optional<QString> ServicosTela::PedirTexto(QWidget* pai, const QString& titulo, const QString& rotulo,
                                                const QString& inicial) {
    bool ok = false;
    const QString t = QInputDialog::getText(pai, titulo, rotulo, QLineEdit::Normal, inicial, &ok);
    if (!ok)
        return std::nullopt;
    return t;
}

void ServicosTela::ExecutarModal(QWidget* janela) {
    if (janela == nullptr)
        return;
    QEventLoop loop;
    janela->setWindowModality(Qt::ApplicationModal);
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    // Ends when the window is hidden or closed.
    class Vigia final : public QObject {
    public:
        Vigia(QWidget* w, QEventLoop* l) : QObject(w), loop_(l) { w->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                loop_->quit();
            return false;
        }
        QEventLoop* loop_;
    };
    auto* vigia = new Vigia(janela, &loop);
    QObject::connect(janela, &QObject::destroyed, &loop, &QEventLoop::quit);
    janela->show();
    if (janela->isVisible())
        loop.exec();
    delete vigia;
}

QWidget* ServicosTela::JanelaPrincipal() const {
    return nullptr;
}

TPermissoes ServicosTelaRoteiro::BuscarPermissao(const QString& nomeTabela, const QString& ref) {
    perguntasPermissao << QStringLiteral("%1/%2").arg(nomeTabela).arg(ref);
    return permissoes ? permissoes(nomeTabela, ref) : TPermissoes{};
}

QString ServicosTelaRoteiro::EscolherArquivo(QWidget*, const QString&, const QString&) {
    return arquivos.isEmpty() ? QString() : arquivos.takeFirst();
}

QString ServicosTelaRoteiro::EscolherPasta(QWidget*, const QString&, const QString&) {
    return arquivos.isEmpty() ? QString() : arquivos.takeFirst();
}

QString ServicosTelaRoteiro::SalvarArquivo(QWidget*, const QString&, const QString&, const QString&) {
    return arquivos.isEmpty() ? QString() : arquivos.takeFirst();
}

std::optional<QString> ServicosTelaRoteiro::PedirTexto(QWidget*, const QString&, const QString&,
                                                       const QString&) {
    return textos.isEmpty() ? std::nullopt : textos.takeFirst();
}

void ServicosTelaRoteiro::ExecutarModal(QWidget* janela) {
    modais << janela;
    if (aoExecutarModal)
        aoExecutarModal(janela);
}

namespace {
std::shared_ptr<ServicosTela>& slot() {
    static std::shared_ptr<ServicosTela> s = std::make_shared<ServicosTela>();
    return s;
}
} // namespace

ServicosTela& servicosTela() {
    return *slot();
}

void setServicosTela(std::shared_ptr<ServicosTela> servicos) {
    slot() = servicos ? std::move(servicos) : std::make_shared<ServicosTela>();
}

} // namespace qv
