#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qv {

class TDmConfiguracao;

// "Atendimento Suporte Técnico": how to reach the support staff, and the
// training and support material the back end publishes for the edition.
class TfrmSuporte : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSuporte(std::string edicao = "QV", QWidget* parent = nullptr);
    ~TfrmSuporte() override;

    void Carregar();
    void lvwMaterialSuporteItemClick(QListWidgetItem* item);
    // Only web addresses are handed to the desktop: a file or program path
    // from a server row is never opened.
    static bool LinkPermitido(const std::string& link);
    // Runs the screen modally.
    void Mostrar();

    QListWidget* lvwMaterialSuporte = nullptr;
    QLabel* lblVideos = nullptr;
    QLabel* lblAcessoRemoto = nullptr;
    QLabel* lblContato = nullptr;
    QLabel* lblHorario = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void abrir(const std::string& link);

    std::string edicao_;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
};

} // namespace qv
