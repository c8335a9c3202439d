#include "app/TfrmSenhaEntrada.h"

#include "app/PartidaPrograma.h"
#include "app/ServicosTela.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Clock.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <charconv>
#include <cstdio>

namespace qv {
namespace {

constexpr const char* kGrupo = "SUPORTE";
// What a new installation uses until the support staff hands over its own.
constexpr const char* kPesosDataPadrao = "7,11,3,13,17,19,23";
constexpr const char* kPesosRespostaPadrao = "3,5,7,11,13,17,1000";

} // namespace

bool DerivacaoDesafio::LerPesos(const std::string& texto, std::array<long long, 7>& pesos) {
    const auto partes = text::split(texto, ",");
    if (partes.size() != pesos.size())
        return false;
    std::array<long long, 7> lidos{};
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const std::string p = text::trim(partes[i]);
        const auto [fim, erro] = std::from_chars(p.data(), p.data() + p.size(), lidos[i]);
        if (p.empty() || erro != std::errc() || fim != p.data() + p.size() || lidos[i] < 0 || lidos[i] > 1'000'000)
            return false;
    }
    pesos = lidos;
    return true;
}

DerivacaoDesafio DerivacaoDesafio::Configurada() {
    DerivacaoDesafio d;
    LerPesos(kPesosDataPadrao, d.pesosData);
    LerPesos(kPesosRespostaPadrao, d.pesosResposta);
    try {
        LerPesos(TFuncoesApoio::ResgatarConfiguracao(kGrupo, "DESAFIO"), d.pesosData);
        LerPesos(TFuncoesApoio::ResgatarConfiguracao(kGrupo, "RESPOSTA"), d.pesosResposta);
    } catch (const std::exception&) {
        // An unreadable settings file leaves the defaults.
    }
    return d;
}

std::string DerivacaoDesafio::Desafio(const DateParts& m) const {
    const long long campos[] = {m.day, m.month, m.year, m.hour, m.minute, m.second, m.millisecond};
    long long soma = 0;
    for (std::size_t i = 0; i < pesosData.size(); ++i)
        soma = (soma + pesosData[i] * campos[i]) % 10000;
    char s[6];
    std::snprintf(s, sizeof s, "%02lld-%02lld", soma / 100, soma % 100);
    return s;
}

std::string DerivacaoDesafio::Resposta(const std::string& desafio) const {
    if (desafio.size() != 5 || desafio[2] != '-')
        return {};
    int d[4];
    for (int i = 0, j = 0; i < 5; ++i) {
        if (i == 2)
            continue;
        if (desafio[i] < '0' || desafio[i] > '9')
            return {};
        d[j++] = desafio[i] - '0';
    }
    const long long grupos[] = {d[0] * 10 + d[1], d[2] * 10 + d[3]};
    long long r = pesosResposta[6];
    for (int i = 0; i < 4; ++i)
        r += pesosResposta[i] * d[i];
    r += pesosResposta[4] * grupos[0] + pesosResposta[5] * grupos[1];
    return std::to_string(r);
}

TfrmSenhaEntrada::TfrmSenhaEntrada(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TfrmSenhaEntrada");
    setWindowTitle(QStringLiteral("Rotina Permissão Entrada"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(24, 20, 24, 20);
    auto* topo = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Informe este número:"));
    rotulo->setStyleSheet("font-size:15px;");
    Label2 = new QLabel;
    Label2->setObjectName("Label2");
    Label2->setStyleSheet("font-size:22px;font-weight:bold;color:#8b0000;");
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topo->addWidget(rotulo);
    topo->addWidget(Label2);
    topo->addStretch();
    l->addLayout(topo);
    auto* pedido = new QLabel(QStringLiteral("Digite o número informado pelo suporte"));
    l->addWidget(pedido);
    Edit1 = new QLineEdit;
    Edit1->setObjectName("Edit1");
    l->addWidget(Edit1);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"));
    btnConfirmar->setObjectName("CornerButton1");
    l->addWidget(btnConfirmar);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmSenhaEntrada::CornerButton1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TfrmSenhaEntrada::CornerButton1Click);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void TfrmSenhaEntrada::Open() {
    RETORNO = 0;
    derivacao_ = DerivacaoDesafio::Configurada();
    const DateParts p = currentClock().now().parts();
    dia = p.day;
    mes = p.month;
    ano = p.year;
    hora = p.hour;
    minuto = p.minute;
    segundo = p.second;
    msegundo = p.millisecond;
    Label2->setText(QString::fromStdString(derivacao_.Desafio(p)));
    Edit1->clear();
    Edit1->setFocus();
    Centralizar(this);
    servicosTela().ExecutarModal(this);
}

void TfrmSenhaEntrada::CornerButton1Click() {
    const std::string esperada = derivacao_.Resposta(Label2->text().toStdString());
    // Exactly as typed: no trimming, no leading zeros.
    if (!esperada.empty() && Edit1->text().toStdString() == esperada)
        RETORNO = 1;
    close();
}

void TfrmSenhaEntrada::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        CornerButton1Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace qv
