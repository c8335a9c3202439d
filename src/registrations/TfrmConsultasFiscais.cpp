#include "registrations/TfrmConsultasFiscais.h"

#include "data/classes/TClassCadastro.h"
#include "data/modules/DmFiscais.h"

namespace qv {

TfrmConsultaFiscal::TfrmConsultaFiscal(QWidget* owner, ModoCriacao modo, DefCadastro def,
                                       std::unique_ptr<TDmEntidade> dm, QString campoCodigo)
    : TfrmCadastro(owner, modo, std::move(def), std::move(dm)), campoCodigo_(std::move(campoCodigo)) {}

QString TfrmConsultaFiscal::CampoConsultaServidor(const QString& filtroServidor, const QString&) {
    if (!campoCodigo_.isEmpty() && filtroServidor == campoCodigo_)
        return QStringLiteral("codigo");
    return filtroServidor;
}

std::unique_ptr<TClassBase> TfrmConsultaFiscal::NovoObjeto() const {
    return std::make_unique<TClassCadastro>();
}

TfrmNcm::TfrmNcm(QWidget* owner, ModoCriacao modo)
    : TfrmConsultaFiscal(owner, modo, {QStringLiteral("Ncm"), 38, QStringLiteral("Ncm/"), QStringLiteral("Ncm"), 100, false},
                         std::make_unique<TDmNcm>(), QStringLiteral("ncm")) {
    setWindowTitle(QStringLiteral("Ncm"));
}

TfrmCest::TfrmCest(QWidget* owner, ModoCriacao modo)
    : TfrmConsultaFiscal(owner, modo, {QStringLiteral("Cest"), 39, QStringLiteral("Cest/"), QStringLiteral("Cest"), 0, false},
                         std::make_unique<TDmCest>(), QStringLiteral("cest")) {
    setWindowTitle(QStringLiteral("Cest"));
}

TfrmNaturezaReceita::TfrmNaturezaReceita(QWidget* owner, ModoCriacao modo)
    : TfrmConsultaFiscal(owner, modo,
                         {QStringLiteral("NaturezaReceita"), 42, QStringLiteral("NaturezaReceita/"),
                          QStringLiteral("Natureza Receita"), 0, false},
                         std::make_unique<TDmNaturezaReceita>(), QString()) {
    setWindowTitle(QStringLiteral("Natureza Receita"));
}

void TfrmNaturezaReceita::FormCreate() {
    TfrmConsultaFiscal::FormCreate();
    btnBuscarClick(nullptr);
}

} // namespace qv
