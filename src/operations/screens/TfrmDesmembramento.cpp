#include "operations/screens/TfrmDesmembramento.h"

#include "app/Controles.h"
#include "data/classes/entidades/TClassReceita.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "operations/ExecucaoDesmembramento.h"
#include "operations/screens/CamposTela.h"
#include "platform/dataset/Dataset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qv {

TfrmDesmembramento::TfrmDesmembramento(QWidget* owner, ModoCriacao modo)
    : TfrmCadastroItens(owner, modo,
                        {QStringLiteral("Desmembramento"), 34, QStringLiteral("Desmembramento/excluido=false&"),
                         QStringLiteral("Cadastro de Desmembramento")},
                        std::make_unique<TDmDesmembramento>(), std::make_unique<TDmDesmembramentoItem>(),
                        {35, QStringLiteral("DesmembramentoItem"), QStringLiteral("Percentual"),
                         QStringLiteral("Percentual"), "coddesmembramento="}) {
    setWindowTitle(QStringLiteral("Cadastro de Desmembramento"));
    QGridLayout* g = Cabecalho();
    auto* total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(new QLabel(QString::fromUtf8("% Total distribuído:"), g->parentWidget()));
    lblTotal = RotuloTotal(g->parentWidget(), "lblTotal");
    total->addWidget(lblTotal);
    g->addLayout(total, 4, 0, 1, 4);
    g->setColumnStretch(3, 1);
}

std::unique_ptr<TClassBase> TfrmDesmembramento::NovoObjeto() const {
    return std::make_unique<TClassDesmembramento>();
}

std::vector<Currency> TfrmDesmembramento::percentuais() {
    std::vector<Currency> p;
    ParaCadaItem([&](Dataset& i) { p.push_back(i.fieldByName("Percentual").asCurrency()); });
    return p;
}

void TfrmDesmembramento::SomarPercentuais() {
    try {
        SomaPercentuais = qv::SomaPercentuais(percentuais());
    } catch (const std::exception&) {
        SomaPercentuais = Currency();
    }
    lblTotal->setText(QString::fromStdString(SomaPercentuais.toCommaString(2)));
}

bool TfrmDesmembramento::PercentuaisCompletos() {
    SomarPercentuais();
    return SomaPercentuais == Currency::fromUnits(100);
}

QString TfrmDesmembramento::ValidarGravacao() {
    if (!PercentuaisCompletos())
        return QString::fromStdString(MensagemPercentuais(SomaPercentuais));
    return {};
}

bool TfrmDesmembramento::gravar(TClassBase& objeto, bool novo) {
    TClassDesmembramentoCompleto completo;
    completo.ListaClassDesmembramento.append() = static_cast<TClassDesmembramento&>(objeto);
    ParaCadaItem([&](Dataset&) {
        TClassDesmembramentoItem item;
        CarregarObjeto(item, 35, bdsPadraoAux);
        if (item.Produto_Ref <= 0)
            return;
        item.Status = "Ativo";
        completo.ListaClassDesmembramentoItem.append() = item;
    });
    auto& dm = static_cast<TDmDesmembramento&>(Modulo());
    const bool ok = novo ? dm.Incluir(completo) : dm.Alterar(completo);
    if (ok && novo)
        objeto.Referencia = completo.Referencia;
    return ok;
}

bool TfrmDesmembramento::Incluir(TClassBase& objeto) { return gravar(objeto, true); }
bool TfrmDesmembramento::Alterar(TClassBase& objeto) { return gravar(objeto, false); }

bool TfrmDesmembramento::ExcluirRegistro() {
    const std::string r = ReferenciaAtual();
    return !r.empty() && static_cast<TDmDesmembramento&>(Modulo()).Excluir(r);
}

} // namespace qv
