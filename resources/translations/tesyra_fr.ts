<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BlockImageView</name>
    <message>
        <source>The image cannot be shown</source>
        <translation>L'image ne peut pas être affichée</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>Quitter le plein écran</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Plein écran</translation>
    </message>
</context>
<context>
    <name>BlockLinkView</name>
    <message>
        <source>Only web addresses (http or https) can be opened.</source>
        <translation>Seules les adresses web (http ou https) peuvent être ouvertes.</translation>
    </message>
    <message>
        <source>No link</source>
        <translation>Aucun lien</translation>
    </message>
</context>
<context>
    <name>BlockQuizView</name>
    <message>
        <source>Write your answer here</source>
        <translation>Écris ta réponse ici</translation>
    </message>
    <message>
        <source>Hide the answer</source>
        <translation>Cacher la réponse</translation>
    </message>
    <message>
        <source>Show the answer</source>
        <translation>Voir la réponse</translation>
    </message>
</context>
<context>
    <name>BlockTextView</name>
    <message>
        <source>Read</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Read aloud</source>
        <translation>Lire à voix haute</translation>
    </message>
</context>
<context>
    <name>BlockVideoPlayer</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
</context>
<context>
    <name>BlockVideoView</name>
    <message>
        <source>Play the video</source>
        <translation>Lire la vidéo</translation>
    </message>
    <message>
        <source>No video</source>
        <translation>Aucune vidéo</translation>
    </message>
    <message>
        <source>This video cannot be played</source>
        <translation>Cette vidéo ne peut pas être lue</translation>
    </message>
</context>
<context>
    <name>Calculator</name>
    <message>
        <source>Calculator</source>
        <translation>Calculatrice</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ErrorView</name>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>KidManager</name>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>No student yet: add one</source>
        <translation>Aucun élève pour l'instant : ajoutez-en un</translation>
    </message>
    <message>
        <source>New student</source>
        <translation>Nouvel élève</translation>
    </message>
    <message>
        <source>Rename the student</source>
        <translation>Renommer l'élève</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message>
        <source>Remove a student</source>
        <translation>Supprimer un élève</translation>
    </message>
    <message>
        <source>Remove %1 from this computer and from the service?</source>
        <translation>Supprimer %1 de cet ordinateur et du service ?</translation>
    </message>
</context>
<context>
    <name>ProgressBarView</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TopicManager</name>
    <message>
        <source>Without category</source>
        <translation>Sans catégorie</translation>
    </message>
    <message>
        <source>Without date</source>
        <translation>Sans date</translation>
    </message>
    <message>
        <source>already on this computer</source>
        <translation>déjà sur cet ordinateur</translation>
    </message>
    <message>
        <source>No topic is available</source>
        <translation>Aucun thème n'est disponible</translation>
    </message>
    <message numerus="yes">
        <source>%n topic(s) chosen</source>
        <translation>
            <numerusform>%n thème choisi</numerusform>
            <numerusform>%n thèmes choisis</numerusform>
        </translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
</context>
<context>
    <name>UpdaterDialog</name>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Version %1 is available.</source>
        <translation>La version %1 est disponible.</translation>
    </message>
    <message>
        <source>Tesyra is up to date.</source>
        <translation>Tesyra est à jour.</translation>
    </message>
    <message>
        <source>The new version was saved to %1. Close Tesyra, then run this file to install it.</source>
        <translation>La nouvelle version a été enregistrée dans %1. Fermez Tesyra, puis lancez ce fichier pour l'installer.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>WebviewPage</name>
    <message>
        <source>This address cannot be opened: only web addresses (http or https) are allowed.</source>
        <translation>Cette adresse ne peut pas être ouverte : seules les adresses web (http ou https) sont autorisées.</translation>
    </message>
</context>
</TS>
