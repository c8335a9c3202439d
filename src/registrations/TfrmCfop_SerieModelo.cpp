#include "registrations/TfrmCfop_SerieModelo.h"

#include "ui_TfrmCfop_SerieModelo.h"

#include "data/classes/entidades/TClassTributacao.h"
#include "data/modules/DmFiscais.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasCadastro.h"

#include <algorithm>

namespace qv {

TfrmCfop_SerieModelo::TfrmCfop_SerieModelo(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Cfop_SerieModelo"), 4, QStringLiteral("CfopSMN/excluido=false&"),
                    QString::fromUtf8("Cadastro Série / Modelo / Número Nota Fiscal"), 0},
                   std::make_unique<TDmCfopSMN>()),
      ui(std::make_unique<Ui::TfrmCfop_SerieModelo>()) {
    setWindowTitle(QString::fromUtf8("Série / Modelo / Número"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
}

TfrmCfop_SerieModelo::~TfrmCfop_SerieModelo() = default;

std::unique_ptr<TClassBase> TfrmCfop_SerieModelo::NovoObjeto() const {
    return std::make_unique<TClassCfopSMN>();
}

QString TfrmCfop_SerieModelo::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    return tipo == QLatin1String("DateTime") ? QStringLiteral("dataCadastro") : filtroServidor;
}

void TfrmCfop_SerieModelo::Preparar(bool Inserir, bool, bool) {
    NumeroSequencialAnterior = Inserir ? 0 : Valor("numeracao_Nf").toLongLong();
}

QString TfrmCfop_SerieModelo::ValidarGravacao() {
    std::int64_t anterior = NumeroSequencialAnterior;
    // Notes issued while the page was open moved the stored number on: the
    // saved number may not fall below that one either.
    if (const std::string r = ReferenciaAtual(); !r.empty() && r != "0") {
        TDmCfopSMN atual;
        if (atual.BuscarSMN("id=" + r + "&") && !atual.memTable(1).isEmpty()) {
            atual.memTable(1).first();
            anterior = std::max<std::int64_t>(anterior, atual.memTable(1).fieldByName("numeracao_Nf").asLargeInt());
        }
    }
    return QString::fromStdString(cadastro::ValidarNumeracao(anterior, Valor("numeracao_Nf").toLongLong()));
}

bool TfrmCfop_SerieModelo::Incluir(TClassBase& objeto) {
    return static_cast<TDmCfopSMN&>(Modulo()).IncluirSMN(static_cast<TClassCfopSMN&>(objeto));
}

bool TfrmCfop_SerieModelo::Alterar(TClassBase& objeto) {
    return static_cast<TDmCfopSMN&>(Modulo()).AlterarSMN(static_cast<TClassCfopSMN&>(objeto));
}

bool TfrmCfop_SerieModelo::Excluir(const std::string& referencia) {
    return static_cast<TDmCfopSMN&>(Modulo()).ExcluirSMN(referencia);
}

} // namespace qv
