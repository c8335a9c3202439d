#include "operations/screens/TfrmFechamentoCaixa.h"

#include "ui_TfrmFechamentoCaixa.h"

#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmRelatorios.h"
#include "data/modules/DmUsuarios.h"
#include "operations/TDmFechamentoCaixa.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "printing/relatorios/TRelatorio.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {

constexpr const char* kUnidade = "uFrmFechamentoCaixa";

QString q(const std::string& s) { return QString::fromStdString(s); }

bool sim(int resultado) { return resultado == 6; }

std::int32_t numeroFechamentoCaixa(const std::string& texto) {
    const std::string t = text::trim(texto);
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("usuário inválido");
    return std::stoi(t);
}

} // namespace

TfrmFechamentoCaixa::TfrmFechamentoCaixa(QWidget* owner, ModoCriacao modo)
    : TfrmPadrao(owner, modo), ui_(std::make_unique<Ui::TfrmFechamentoCaixa>()),
      dm_(std::make_unique<TDmFechamentoCaixa>()) {
    auto* corpo = new QWidget(lytPrincipal);
    ui_->setupUi(corpo);
    layoutPrincipal()->addWidget(corpo, 1);
    auto& u = *ui_;
    u.lblCaixa->setStyleSheet("font-size:26px;font-weight:bold;color:#A01631;padding:12px;");
    for (QLabel* l : {u.lblRecebido, u.lblPago, u.lblSuprimento, u.lblSangria, u.lblTotal, u.lblDataAbertura,
                      u.lblUsuario})
        l->setStyleSheet("font-size:18px;font-weight:bold;");
    for (QPushButton* b : {u.btnAbrirCaixa, u.btnFecharCaixa, u.btnAtualizarValores})
        b->setMinimumHeight(40);
    connect(u.btnAbrirCaixa, &QPushButton::clicked, this, &TfrmFechamentoCaixa::lblbtnAbrirCaixaClick);
    connect(u.btnFecharCaixa, &QPushButton::clicked, this, &TfrmFechamentoCaixa::lblbtnFecharCaixaClick);
    for (QPushButton* b : {u.btnAtualizarValores, u.btnSelecionarNumeroCaixa, u.btnSelecionarUsuario})
        connect(b, &QPushButton::clicked, this, &TfrmFechamentoCaixa::lblbtnSelecionarUsuarioClick);
}

TfrmFechamentoCaixa::~TfrmFechamentoCaixa() = default;

void TfrmFechamentoCaixa::FormCreate() {
    TfrmPadrao::FormCreate();
    setWindowTitle(QStringLiteral("Fechamento de Caixa"));
    auto& u = *ui_;
    ImprimirFechamento = [](const Dataset& linhas) {
        TRelatorio relatorio(std::make_unique<TDmRelatorio>());
        relatorio.FechamentoCaixa(linhas);
    };
    const auto c = config();
    if (!c->Administrador) {
        for (QWidget* w : std::initializer_list<QWidget*>{u.lblSelecionarUsuario, u.cbxSelecionarUsuario,
                                                          u.btnSelecionarUsuario})
            w->hide();
        return;
    }
    u.cbxSelecionarUsuario->clear();
    TDmUsuario usuarios;
    if (!usuarios.Buscar(""))
        return;
    Dataset& t = usuarios.memTable(1);
    if (!t.isActive() || t.isEmpty() || t.state() == DatasetState::Insert)
        return;
    for (t.first(); !t.eof(); t.next()) {
        const std::string login = text::trim(t.fieldByName("Login").asString());
        if (login.empty())
            continue;
        const std::int32_t ref = t.fieldByName("Referencia").asInteger();
        u.cbxSelecionarUsuario->addItem(q(std::to_string(ref) + " - " + login));
        if (std::to_string(ref) == text::trim(c->RefUsuario))
            u.cbxSelecionarUsuario->setCurrentIndex(u.cbxSelecionarUsuario->count() - 1);
    }
}

std::int32_t TfrmFechamentoCaixa::usuarioLogado() const { return numeroFechamentoCaixa(config()->RefUsuario); }

bool TfrmFechamentoCaixa::buscar(std::int32_t usuario) {
    const std::string caixa = text::trim(ui_->edtNumeroCaixa->text().toStdString());
    try {
        return dm_->Buscar(FiltroCaixaAberto(usuario, caixa)) && dm_->VerificaCaixaAberto(usuario, caixa);
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmFechamentoCaixa::mostrarValores(bool visiveis) {
    auto& u = *ui_;
    for (QLabel* l : {u.lblDataAberturaTitulo, u.lblDataAbertura, u.lblUsuarioTitulo, u.lblUsuario,
                      u.lblRecebidoTitulo, u.lblRecebido, u.lblPagoTitulo, u.lblPago, u.lblSuprimentoTitulo,
                      u.lblSuprimento, u.lblSangriaTitulo, u.lblSangria, u.lblTotalTitulo, u.lblTotal})
        l->setVisible(visiveis);
}

void TfrmFechamentoCaixa::MostrarTotais(std::int32_t usuario) {
    auto& u = *ui_;
    dm_->ZerarTotais();
    dm_->CalcularTotal(usuario, text::trim(u.edtNumeroCaixa->text().toStdString()));
    u.lblDataAbertura->setText(q(dm_->vDataAbertura));
    u.lblUsuario->setText(q(dm_->vNomeUsuario));
    u.lblRecebido->setText(q(dm_->vRecebido.toDisplayString(2)));
    u.lblPago->setText(q(dm_->vPago.toDisplayString(2)));
    u.lblSuprimento->setText(q(dm_->vSuprimento.toDisplayString(2)));
    u.lblSangria->setText(q(dm_->vSangria.toDisplayString(2)));
    u.lblTotal->setText(q(dm_->vTotal.toDisplayString(2)));
    const char* cor = dm_->vTotal > Currency() ? "cadetblue" : dm_->vTotal < Currency() ? "brown" : "cornflowerblue";
    u.lblTotal->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;color:%1;").arg(cor));
    u.lblTotal->setProperty("cor", cor);
}

void TfrmFechamentoCaixa::DepoisbtnBuscarClick() {
    auto& u = *ui_;
    std::int32_t usuario = 0;
    bool aberto = false;
    try {
        usuario = usuarioLogado();
        aberto = buscar(usuario);
    } catch (const std::exception&) {
        aberto = false;
    }
    mostrarValores(aberto);
    u.btnAbrirCaixa->setVisible(!aberto);
    u.btnFecharCaixa->setVisible(aberto);
    u.btnAtualizarValores->setVisible(aberto);
    u.lblCaixa->setText(aberto ? QStringLiteral("CAIXA ABERTO") : QStringLiteral("CAIXA FECHADO"));
    if (aberto)
        MostrarTotais(usuario);
}

void TfrmFechamentoCaixa::lblbtnSelecionarUsuarioClick() {
    auto& u = *ui_;
    bool aberto = false;
    bool proprio = true;
    std::int32_t usuario = 0;
    try {
        const std::int32_t logado = usuarioLogado();
        usuario = logado;
        if (!u.cbxSelecionarUsuario->isHidden()) {
            const std::string texto = u.cbxSelecionarUsuario->currentText().toStdString();
            usuario = numeroFechamentoCaixa(texto.substr(0, texto.find('-')));
        }
        proprio = usuario == logado;
        aberto = buscar(usuario);
    } catch (const std::exception&) {
        aberto = false;
    }
    mostrarValores(aberto);
    u.lblCaixa->setText(aberto ? QStringLiteral("CAIXA ABERTO") : QStringLiteral("CAIXA FECHADO"));
    if (aberto) {
        u.btnAbrirCaixa->hide();
        u.btnFecharCaixa->show();
        u.btnAtualizarValores->show();
        MostrarTotais(usuario);
    }
    // Another user's register is looked at here, never opened or closed.
    if (!proprio) {
        u.btnAbrirCaixa->hide();
        u.btnFecharCaixa->hide();
    }
}

void TfrmFechamentoCaixa::lblbtnAbrirCaixaClick() {
    try {
        dm_->AbrirCaixa(usuarioLogado(), text::trim(ui_->edtNumeroCaixa->text().toStdString()));
    } catch (const std::exception&) {
    }
    DepoisbtnBuscarClick();
}

void TfrmFechamentoCaixa::lblbtnFecharCaixaClick() {
    if (!sim(TExibirMensagem::Exibir(kUnidade, "Confirma#Deseja realmente fechar o caixa?")))
        return;
    try {
        dm_->FecharCaixa(usuarioLogado(), text::trim(ui_->edtNumeroCaixa->text().toStdString()));
    } catch (const std::exception&) {
    }
    if (sim(TExibirMensagem::Exibir(kUnidade, "Confirma#Deseja imprimir o fechamento de caixa?")) &&
        ImprimirFechamento)
        ImprimirFechamento(dm_->memTable(TDmFechamentoCaixa::SlotCaixa));
    DepoisbtnBuscarClick();
}

} // namespace qv
