#include "fiscal/screens/TfrmLogNFe.h"

#include "app/ServicosTela.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/screens/TextoTela.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {

TfrmLogNFe::TfrmLogNFe(std::int32_t registroRef, QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frmLogNFe"));
    setWindowTitle(QStringLiteral("LogNFe"));
    resize(760, 380);
    auto* l = new QVBoxLayout(this);
    grdLog = new QTableWidget(0, 2, this);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->setHorizontalHeaderLabels({QStringLiteral("Data e hora"), QStringLiteral("Mensagem")});
    grdLog->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdLog->verticalHeader()->setVisible(false);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->setWordWrap(true);
    l->addWidget(grdLog);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botoes->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(botoes);

    // Record 0: the entries not tied to one note (a range voiding).
    int notaFiscal = 0;
    if (registroRef > 0) {
        TDmRegistroCompleto registro;
        if (!registro.BuscarNotaFiscal("registroref=" + std::to_string(registroRef)))
            return;
        Dataset& nf = registro.memTable(TDmRegistroCompleto::SlotNotaFiscal);
        if (nf.isEmpty())
            return;
        nf.first();
        notaFiscal = nf.fieldByName("referencia").asInteger();
    }
    TDmLogNFe log;
    if (!log.Buscar("codnotafiscal=" + std::to_string(notaFiscal)))
        return;
    Dataset& t = log.memTable(1);
    for (t.first(); !t.eof(); t.next()) {
        const int linha = grdLog->rowCount();
        grdLog->insertRow(linha);
        grdLog->setItem(linha, 0, new QTableWidgetItem(qs(t.fieldByName("DataHora").asDateTime().toBrazilianDateTime())));
        grdLog->setItem(linha, 1, new QTableWidgetItem(qs(t.fieldByName("Mensagem").asString())));
    }
    grdLog->resizeColumnToContents(0);
}

void TfrmLogNFe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    grdLog->resizeRowsToContents();
}

int TfrmLogNFe::Linhas() const { return grdLog->rowCount(); }

QString TfrmLogNFe::Mensagem(int linha) const {
    const QTableWidgetItem* i = grdLog->item(linha, 1);
    return i ? i->text() : QString();
}

void AbrirLogNFe(std::int32_t registroRef) {
    TfrmLogNFe janela(registroRef, servicosTela().JanelaPrincipal());
    servicosTela().ExecutarModal(&janela);
}

} // namespace qv
