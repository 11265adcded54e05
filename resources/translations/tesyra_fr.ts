<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutView</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Tesyra - Copyright © the Tesyra developers. Free to use in schools and at home.</source>
        <translation>Tesyra - Copyright © les développeurs de Tesyra. Libre d'usage à l'école et à la maison.</translation>
    </message>
    <message>
        <source>(Build date: %1)</source>
        <translation>(Date de compilation : %1)</translation>
    </message>
</context>
<context>
    <name>AppBar</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Revenir en arrière</translation>
    </message>
    <message>
        <source>More actions</source>
        <translation>Plus d'actions</translation>
    </message>
</context>
<context>
    <name>BlockEditor</name>
    <message>
        <source>Background</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.gif *.svg *.bmp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.gif *.svg *.bmp)</translation>
    </message>
    <message>
        <source>Please choose a video</source>
        <translation>Veuillez choisir une vidéo</translation>
    </message>
    <message>
        <source>Please choose an image</source>
        <translation>Veuillez choisir une image</translation>
    </message>
    <message>
        <source>This file cannot be added to the course</source>
        <translation>Ce fichier ne peut pas être ajouté au cours</translation>
    </message>
    <message>
        <source>The video %1 cannot be added: it is not a video that can be played (Ogg, WebM, Matroska, MP4, QuickTime or AVI).</source>
        <translation>La vidéo %1 ne peut pas être ajoutée : ce n'est pas une vidéo qui peut être lue (Ogg, WebM, Matroska, MP4, QuickTime ou AVI).</translation>
    </message>
    <message>
        <source>The video %1 cannot be added: it is not a file.</source>
        <translation>La vidéo %1 ne peut pas être ajoutée : ce n'est pas un fichier.</translation>
    </message>
    <message>
        <source>The video %1 cannot be added: the file is empty.</source>
        <translation>La vidéo %1 ne peut pas être ajoutée : le fichier est vide.</translation>
    </message>
    <message>
        <source>The video %1 cannot be added: the file cannot be read or copied into the course.</source>
        <translation>La vidéo %1 ne peut pas être ajoutée : le fichier ne peut pas être lu ni copié dans le cours.</translation>
    </message>
    <message>
        <source>The video %1 cannot be added: there is no such file.</source>
        <translation>La vidéo %1 ne peut pas être ajoutée : ce fichier n'existe pas.</translation>
    </message>
    <message>
        <source>Videos (*.mp4 *.webm *.ogv *.avi *.mkv *.mov)</source>
        <translation>Vidéos (*.mp4 *.webm *.ogv *.avi *.mkv *.mov)</translation>
    </message>
</context>
<context>
    <name>BlockImageChooser</name>
    <message>
        <source>Choose an image</source>
        <translation>Choisir une image</translation>
    </message>
    <message>
        <source>No image</source>
        <translation>Pas d'image</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
</context>
<context>
    <name>BlockImageEditor</name>
    <message>
        <source>Actual size</source>
        <translation>Taille réelle</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Fill mode</source>
        <translation>Remplissage</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajuster</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Étirer</translation>
    </message>
    <message>
        <source>Tile</source>
        <translation>Répéter</translation>
    </message>
    <message>
        <source>Tile horizontally</source>
        <translation>Répéter horizontalement</translation>
    </message>
    <message>
        <source>Tile vertically</source>
        <translation>Répéter verticalement</translation>
    </message>
    <message>
        <source>Web address opened from the image (optional)</source>
        <translation>Adresse web ouverte depuis l'image (facultative)</translation>
    </message>
</context>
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
    <name>BlockInputTextEditor</name>
    <message>
        <source>Border colour</source>
        <translation>Couleur du bord</translation>
    </message>
    <message>
        <source>Hint shown in the empty field</source>
        <translation>Indication affichée dans le champ vide</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Couleur du texte</translation>
    </message>
    <message>
        <source>Text given at first</source>
        <translation>Texte donné au départ</translation>
    </message>
</context>
<context>
    <name>BlockItem</name>
    <message>
        <source>Block %1</source>
        <translation>Bloc %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>image</source>
        <translation>image</translation>
    </message>
    <message>
        <source>input text</source>
        <translation>texte à saisir</translation>
    </message>
    <message>
        <source>link</source>
        <translation>lien</translation>
    </message>
    <message>
        <source>quiz</source>
        <translation>quiz</translation>
    </message>
    <message>
        <source>text</source>
        <translation>texte</translation>
    </message>
    <message>
        <source>video</source>
        <translation>vidéo</translation>
    </message>
</context>
<context>
    <name>BlockLinkEditor</name>
    <message>
        <source>Read only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>Web address</source>
        <translation>Adresse web</translation>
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
    <name>BlockQuizEditor</name>
    <message>
        <source>Add a choice</source>
        <translation>Ajouter un choix</translation>
    </message>
    <message>
        <source>Answer %1</source>
        <translation>Réponse %1</translation>
    </message>
    <message>
        <source>Answer shown to the kid</source>
        <translation>Réponse montrée à l'enfant</translation>
    </message>
    <message>
        <source>Choices (tick the right answers)</source>
        <translation>Choix (cochez les bonnes réponses)</translation>
    </message>
    <message>
        <source>Choices side by side</source>
        <translation>Choix côte à côte</translation>
    </message>
    <message>
        <source>Description (optional)</source>
        <translation>Description (facultative)</translation>
    </message>
    <message>
        <source>Free answer</source>
        <translation>Réponse libre</translation>
    </message>
    <message>
        <source>One answer</source>
        <translation>Une réponse</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Remove choice</source>
        <translation>Supprimer le choix</translation>
    </message>
    <message>
        <source>Right answer</source>
        <translation>Bonne réponse</translation>
    </message>
    <message>
        <source>Right or wrong</source>
        <translation>Vrai ou faux</translation>
    </message>
    <message>
        <source>Several answers</source>
        <translation>Plusieurs réponses</translation>
    </message>
    <message>
        <source>Show the answer</source>
        <translation>Montrer la réponse</translation>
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
        <translation>Montrer la réponse</translation>
    </message>
</context>
<context>
    <name>BlockTextEditor</name>
    <message>
        <source>Align left</source>
        <translation>Aligner à gauche</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Aligner à droite</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Italique</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Lien</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Remove link</source>
        <translation>Supprimer le lien</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Couleur du texte</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Souligné</translation>
    </message>
    <message>
        <source>Web address</source>
        <translation>Adresse web</translation>
    </message>
    <message>
        <source>Write the text here</source>
        <translation>Écrivez le texte ici</translation>
    </message>
    <message>
        <source>This text is too large to be kept: a text may hold up to %1 characters with its formatting, %2 elements inside one another and %3 tables inside one another.</source>
        <translation>Ce texte est trop grand pour être gardé : un texte peut compter jusqu'à %1 caractères avec sa mise en forme, %2 éléments les uns dans les autres et %3 tableaux les uns dans les autres.</translation>
    </message>
    <message>
        <source>This text is too large to be shown or edited here. It is kept unchanged in the course.</source>
        <translation>Ce texte est trop grand pour être affiché ou modifié ici. Il est gardé tel quel dans le cours.</translation>
    </message>
    <message>
        <source>Size (points)</source>
        <translation>Taille (points)</translation>
    </message>
    <message>
        <source>More formats</source>
        <translation>Autres formats</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Default font</source>
        <translation>Police par défaut</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Couleur de fond</translation>
    </message>
    <message>
        <source>Line height</source>
        <translation>Hauteur de ligne</translation>
    </message>
    <message>
        <source>Word spacing (pixels)</source>
        <translation>Espace entre les mots (pixels)</translation>
    </message>
    <message>
        <source>Letter spacing (pixels)</source>
        <translation>Espace entre les lettres (pixels)</translation>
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
    <message>
        <source>This computer has no sound: the text cannot be read aloud.</source>
        <translation>Cet ordinateur n'a pas de son : le texte ne peut pas être lu à voix haute.</translation>
    </message>
</context>
<context>
    <name>BlockVideoChooser</name>
    <message>
        <source>Choose a video</source>
        <translation>Choisir une vidéo</translation>
    </message>
    <message>
        <source>Video file or web address</source>
        <translation>Fichier vidéo ou adresse web</translation>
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
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>ColorPicker</name>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
</context>
<context>
    <name>ErrorOverlay</name>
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
    <name>General</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Mise à l'échelle</translation>
    </message>
    <message>
        <source>Restart to apply</source>
        <translation>Redémarrer pour appliquer</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Developer Mode</source>
        <translation>Mode développeur</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Débogage</translation>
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
        <translation>Aucun élève pour l'instant : ajoutes-en un</translation>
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
    <message>
        <source>The content service cannot be reached: the students shown are the ones known on this computer. Check the connection, then use Refresh to try again.</source>
        <translation>Le service de contenu est injoignable : les élèves affichés sont ceux connus sur cet ordinateur. Vérifiez la connexion, puis utilisez Actualiser pour réessayer.</translation>
    </message>
    <message>
        <source>The content service cannot be reached, so nothing was changed. Check the connection and try again.</source>
        <translation>Le service de contenu est injoignable : rien n'a donc été modifié. Vérifiez la connexion et réessayez.</translation>
    </message>
    <message>
        <source>The answers of %1 could not be removed from this computer.</source>
        <translation>Les réponses de %1 n'ont pas pu être supprimées de cet ordinateur.</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>You are using wrong credentials</source>
        <translation>Vos identifiants sont incorrects</translation>
    </message>
    <message>
        <source>Connection ...</source>
        <translation>Connexion ...</translation>
    </message>
    <message>
        <source>Connection to Tesyra Cloud (An internet connection is required)</source>
        <translation>Connexion à Tesyra Cloud (une connexion internet est nécessaire)</translation>
    </message>
    <message>
        <source>Please use your credentials to login</source>
        <translation>Utilisez vos identifiants pour vous connecter</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Se souvenir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>The content service cannot be reached, so the password was not checked. Check the connection and press Login to try again, or Cancel to go on without the service.</source>
        <translation>Le service de contenu est injoignable : le mot de passe n'a donc pas été vérifié. Vérifiez la connexion et appuyez sur Connexion pour réessayer, ou sur Annuler pour continuer sans le service.</translation>
    </message>
    <message>
        <source>The content service answered: %1</source>
        <translation>Le service de contenu a répondu : %1</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>No secret store answers on this computer: Remember keeps the e-mail only, the password is typed at each sign-in.</source>
        <translation>Aucun trousseau de secrets ne répond sur cet ordinateur : « Se souvenir » garde seulement l'adresse e-mail, le mot de passe est à saisir à chaque connexion.</translation>
    </message>
</context>
<context>
    <name>PackageNotice</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PackageStatusBar</name>
    <message>
        <source>Previous page</source>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Page suivante</translation>
    </message>
</context>
<context>
    <name>PackageView</name>
    <message>
        <source>This course cannot be opened</source>
        <translation>Ce cours ne peut pas être ouvert</translation>
    </message>
    <message>
        <source>Some of your earlier answers belong to an older form of this topic. They are kept safe.</source>
        <translation>Certaines de tes réponses d'avant appartiennent à une ancienne forme de ce sujet. Elles sont bien gardées.</translation>
    </message>
    <message>
        <source>Some of your earlier answers belong to an older form of this topic. They could not be kept.</source>
        <translation>Certaines de tes réponses d'avant appartiennent à une ancienne forme de ce sujet. Elles n'ont pas pu être gardées.</translation>
    </message>
    <message>
        <source>A copy of your earlier answers could not be kept.</source>
        <translation>Une copie de tes réponses d'avant n'a pas pu être gardée.</translation>
    </message>
    <message>
        <source>Loading data in progress ...</source>
        <translation>Chargement des données en cours ...</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
    <message>
        <source>No page</source>
        <translation>Aucune page</translation>
    </message>
    <message>
        <source>This student's answers have no place on this computer.</source>
        <translation>Les réponses de cet élève n'ont pas de place sur cet ordinateur.</translation>
    </message>
    <message>
        <source>The answers could not be saved. Use Retry to try again; if you leave again, they are lost.</source>
        <translation>Les réponses n'ont pas pu être enregistrées. Utilise Réessayer pour essayer de nouveau ; si tu quittes encore, elles sont perdues.</translation>
    </message>
    <message>
        <source>The answers could not be saved. Use Retry or turn the page to try again.</source>
        <translation>Les réponses n'ont pas pu être enregistrées. Utilise Réessayer ou tourne la page pour essayer de nouveau.</translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Revenir en arrière</translation>
    </message>
</context>
<context>
    <name>PageAdmin</name>
    <message>
        <source>Administration</source>
        <translation>Administration</translation>
    </message>
    <message>
        <source>Students</source>
        <translation>Élèves</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>Trier par date</translation>
    </message>
    <message>
        <source>Sort by category</source>
        <translation>Trier par catégorie</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Topics to download</source>
        <translation>Sujets à télécharger</translation>
    </message>
</context>
<context>
    <name>PageHome</name>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add Student</source>
        <translation>Ajouter un élève</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Loading student ...</source>
        <translation>Chargement de l'élève ...</translation>
    </message>
    <message>
        <source>Please choose an account</source>
        <translation>Choisis ton compte</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Tesyra Cloud</source>
        <translation>Tesyra Cloud</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Open Tesyra Cloud</source>
        <translation>Ouvrir Tesyra Cloud</translation>
    </message>
    <message>
        <source>Add topic</source>
        <translation>Ajouter un sujet</translation>
    </message>
    <message>
        <source>Load topic from file</source>
        <translation>Charger un sujet depuis un fichier</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>Trier par date</translation>
    </message>
    <message>
        <source>Sort by category</source>
        <translation>Trier par catégorie</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Check Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Cannot load topic archive</source>
        <translation>Impossible de charger l'archive du sujet</translation>
    </message>
    <message>
        <source>The topic file %1 cannot be loaded: %2</source>
        <translation>Le fichier de sujet %1 ne peut pas être chargé : %2</translation>
    </message>
    <message>
        <source>Reading the topic file ...</source>
        <translation>Lecture du fichier de sujet ...</translation>
    </message>
    <message>
        <source>Edit topic</source>
        <translation>Modifier le sujet</translation>
    </message>
    <message>
        <source>Duplicate topic</source>
        <translation>Dupliquer le sujet</translation>
    </message>
    <message>
        <source>Cannot duplicate topic</source>
        <translation>Impossible de dupliquer le sujet</translation>
    </message>
    <message>
        <source>Cannot open topic '%1' : no found</source>
        <translation>Impossible d'ouvrir le sujet '%1' : introuvable</translation>
    </message>
    <message>
        <source>Loading topic data ...</source>
        <translation>Chargement du sujet ...</translation>
    </message>
    <message>
        <source>Remove Topic</source>
        <translation>Supprimer le sujet</translation>
    </message>
    <message>
        <source>Do you want to remove '%1' ?</source>
        <translation>Veux-tu supprimer '%1' ?</translation>
    </message>
    <message>
        <source>Click to add first topic</source>
        <translation>Clique pour ajouter un premier sujet</translation>
    </message>
    <message>
        <source>Enter a name ...</source>
        <translation>Saisis un nom ...</translation>
    </message>
    <message>
        <source>Please choose a topic archive</source>
        <translation>Choisis une archive de sujet</translation>
    </message>
    <message>
        <source>Rename topic</source>
        <translation>Renommer le sujet</translation>
    </message>
    <message>
        <source>No student matches “%1”.</source>
        <translation>Aucun élève ne correspond à « %1 ».</translation>
    </message>
</context>
<context>
    <name>PageSettings</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Language, Display, Theme</source>
        <translation>Langue, affichage, thème</translation>
    </message>
</context>
<context>
    <name>PageStudent</name>
    <message>
        <source>Students</source>
        <translation>Élèves</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add student</source>
        <translation>Ajouter un élève</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
</context>
<context>
    <name>PageTopic</name>
    <message>
        <source>Topic version %1 doesn't exists</source>
        <translation>La version %1 du sujet n'existe pas</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Revenir en arrière</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>Calculatrice</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Dessiner</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Black pen</source>
        <translation>Stylo noir</translation>
    </message>
    <message>
        <source>Red pen</source>
        <translation>Stylo rouge</translation>
    </message>
    <message>
        <source>Green pen</source>
        <translation>Stylo vert</translation>
    </message>
    <message>
        <source>Blue pen</source>
        <translation>Stylo bleu</translation>
    </message>
    <message>
        <source>Yellow highlighter</source>
        <translation>Surligneur jaune</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Fit the page to the screen</source>
        <translation>Ajuster la page à l'écran</translation>
    </message>
    <message>
        <source>The answers were not saved.</source>
        <translation>Les réponses n'ont pas été enregistrées.</translation>
    </message>
</context>
<context>
    <name>PageTopicList</name>
    <message>
        <source>Hello %1</source>
        <translation>Bonjour %1</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Download Topic</source>
        <translation>Télécharger des sujets</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Loading topic data ...</source>
        <translation>Chargement du sujet ...</translation>
    </message>
    <message>
        <source>Cannot open topic '%1' : no found</source>
        <translation>Impossible d'ouvrir le sujet « %1 » : introuvable</translation>
    </message>
    <message>
        <source>Please choose a topic</source>
        <translation>Choisis un sujet</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Please select a version</source>
        <translation>Choisis une version</translation>
    </message>
    <message>
        <source>newest</source>
        <translation>la plus récente</translation>
    </message>
    <message>
        <source>holds your work</source>
        <translation>contient ton travail</translation>
    </message>
    <message>
        <source>No topic matches “%1”.</source>
        <translation>Aucun sujet ne correspond à « %1 ».</translation>
    </message>
</context>
<context>
    <name>PageTopicManager</name>
    <message>
        <source>Topic Manager</source>
        <translation>Gestion des sujets</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>Trier par date</translation>
    </message>
    <message>
        <source>Sort by category</source>
        <translation>Trier par catégorie</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Downloading categories ...</source>
        <translation>Téléchargement des catégories ...</translation>
    </message>
</context>
<context>
    <name>PageWelcome</name>
    <message>
        <source>Administration</source>
        <translation>Administration</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source />
        <translation />
    </message>
    <message>
        <source>Check Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Welcome to Tesyra</source>
        <translation>Bienvenue dans Tesyra</translation>
    </message>
    <message>
        <source>Tap to access the list of students</source>
        <translation>Touche pour voir la liste des élèves</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Welcome to Tesyra Content Management System</source>
        <translation>Bienvenue dans l'atelier de contenus Tesyra</translation>
    </message>
    <message>
        <source>Please login to access contents.</source>
        <translation>Connecte-toi pour accéder aux contenus.</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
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
    <name>QPlatformTheme</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SearchBar</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Close the search</source>
        <translation>Fermer la recherche</translation>
    </message>
</context>
<context>
    <name>TopicActionMenu</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>TopicDialog</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Name of the topic</source>
        <translation>Nom du sujet</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Catégorie</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>What the topic is about</source>
        <translation>De quoi parle le sujet</translation>
    </message>
</context>
<context>
    <name>TopicIcon</name>
    <message>
        <source>Answers</source>
        <translation>Réponses</translation>
    </message>
    <message>
        <source>The result of %1 is %2/%3</source>
        <translation>Le résultat de %1 est %2/%3</translation>
    </message>
    <message>
        <source>The topic has been read</source>
        <translation>Le sujet a été lu</translation>
    </message>
    <message>
        <source>The topic is being read</source>
        <translation>Le sujet est en cours de lecture</translation>
    </message>
    <message>
        <source>The topic has not been read</source>
        <translation>Le sujet n'a pas été lu</translation>
    </message>
    <message>
        <source>%1 of %2 questions answered right</source>
        <translation>%1 bonnes réponses sur %2 questions</translation>
    </message>
    <message>
        <source>Not opened yet</source>
        <translation>Pas encore ouvert</translation>
    </message>
    <message>
        <source>Version %1: %2 of %3 questions answered right</source>
        <translation>Version %1 : %2 bonnes réponses sur %3 questions</translation>
    </message>
    <message>
        <source>Version %1: no question to answer</source>
        <translation>Version %1 : aucune question</translation>
    </message>
    <message>
        <source>No question to answer</source>
        <translation>Aucune question</translation>
    </message>
    <message>
        <source>The result of %1 in version %2 is %3/%4</source>
        <translation>Le résultat de %1 dans la version %2 est %3/%4</translation>
    </message>
</context>
<context>
    <name>TopicListView</name>
    <message>
        <source>Without category</source>
        <translation>Sans catégorie</translation>
    </message>
</context>
<context>
    <name>TopicManager</name>
    <message>
        <source>Without category</source>
        <translation>Sans catégorie</translation>
    </message>
    <message>
        <source>already on this computer</source>
        <translation>déjà sur cet ordinateur</translation>
    </message>
    <message>
        <source>No topic is available</source>
        <translation>Aucun sujet n'est disponible</translation>
    </message>
    <message>
        <source>Without date</source>
        <translation>Sans date</translation>
    </message>
    <message>
        <source>Tesyra Cloud</source>
        <translation>Tesyra Cloud</translation>
    </message>
    <message>
        <source>On this computer</source>
        <translation>Sur cet ordinateur</translation>
    </message>
    <message>
        <source>The content service cannot be reached. Check the connection, then use Refresh to try again; the topics on this computer are not affected.</source>
        <translation>Le service de contenu est injoignable. Vérifiez la connexion, puis utilisez Actualiser pour réessayer ; les sujets de cet ordinateur ne sont pas touchés.</translation>
    </message>
    <message>
        <source>Tesyra Cloud has no topic in %1, the language of your account: only the topics of that language are listed. To offer one of yours, tick it in the tab "On this computer" and upload it.</source>
        <translation>Tesyra Cloud n'a aucun sujet en %1, la langue de votre compte : seuls les sujets de cette langue sont listés. Pour proposer l'un des vôtres, cochez-le dans l'onglet « Sur cet ordinateur » et envoyez-le.</translation>
    </message>
    <message>
        <source>newer on the service: version %1</source>
        <translation>plus récent sur le service : version %1</translation>
    </message>
    <message>
        <source>changed on the service: version %1</source>
        <translation>modifié sur le service : version %1</translation>
    </message>
    <message>
        <source>added on the service: version %1</source>
        <translation>ajouté sur le service : version %1</translation>
    </message>
    <message>
        <source>removed here, changed on the service: version %1</source>
        <translation>supprimé ici, modifié sur le service : version %1</translation>
    </message>
</context>
<context>
    <name>TopicManagerActions</name>
    <message numerus="yes">
        <source>Topics chosen: %n</source>
        <translation>
            <numerusform>Sujet choisi : %n</numerusform>
            <numerusform>Sujets choisis : %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Remove from the service</source>
        <translation>Retirer du service</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoyer</translation>
    </message>
</context>
<context>
    <name>TopicManagerDownload</name>
    <message>
        <source>Already on this computer: %1. Downloading replaces them and their course archives; edits not uploaded yet are lost.</source>
        <translation>Déjà sur cet ordinateur : %1. Le téléchargement les remplace avec leurs archives de cours ; les modifications pas encore envoyées sont perdues.</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Garder</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Replace the topics on this computer?</source>
        <translation>Remplacer les sujets de cet ordinateur ?</translation>
    </message>
    <message>
        <source>%1, version %2</source>
        <translation>%1, version %2</translation>
    </message>
    <message>
        <source>%1, versions %2</source>
        <translation>%1, versions %2</translation>
    </message>
    <message>
        <source>Downloaded: %1.</source>
        <translation>Téléchargé : %1.</translation>
    </message>
    <message>
        <source>%1 changed on the service, and answers of %2 exist for it: they stay where their page and question are still there, and each result file as it was is kept beside the new one.</source>
        <translation>%1 a changé sur le service, et des réponses de %2 existent pour ce cours : elles restent là où leur page et leur question existent encore, et chaque fichier de résultats tel qu'il était est gardé à côté du nouveau.</translation>
    </message>
    <message>
        <source>%1 changed on the service, and answers of %2 exist for it. Some answers of %3 of these students (%4) have no place in the new form: each result file as it was is kept beside the new one and holds them; the other answers stay where their page and question are still there.</source>
        <translation>%1 a changé sur le service, et des réponses de %2 existent pour ce cours. Certaines réponses de %3 de ces élèves (%4) n'ont pas de place dans la nouvelle forme : chaque fichier de résultats tel qu'il était est gardé à côté du nouveau et les contient ; les autres réponses restent là où leur page et leur question existent encore.</translation>
    </message>
</context>
<context>
    <name>TopicManagerLocal</name>
    <message>
        <source>No topic of yours is on this computer</source>
        <translation>Aucun de tes sujets n'est sur cet ordinateur</translation>
    </message>
    <message>
        <source>on the service</source>
        <translation>sur le service</translation>
    </message>
    <message>
        <source>only on this computer</source>
        <translation>seulement sur cet ordinateur</translation>
    </message>
    <message>
        <source>changed on this computer since it was sent to the service</source>
        <translation>modifié sur cet ordinateur depuis son envoi au service</translation>
    </message>
    <message>
        <source>%1, version %2</source>
        <translation>%1, version %2</translation>
    </message>
    <message>
        <source>%1, versions %2</source>
        <translation>%1, versions %2</translation>
    </message>
    <message>
        <source>%1, version %2 added on the service (Replace deletes it there)</source>
        <translation>%1, version %2 ajoutée sur le service (Remplacer l'y supprime)</translation>
    </message>
    <message>
        <source>%1, versions %2 added on the service (Replace deletes them there)</source>
        <translation>%1, versions %2 ajoutées sur le service (Remplacer les y supprime)</translation>
    </message>
    <message>
        <source>%1, version %2 removed here, changed on the service (Replace deletes it there)</source>
        <translation>%1, version %2 supprimée ici, modifiée sur le service (Remplacer l'y supprime)</translation>
    </message>
    <message>
        <source>%1, versions %2 removed here, changed on the service (Replace deletes them there)</source>
        <translation>%1, versions %2 supprimées ici, modifiées sur le service (Remplacer les y supprime)</translation>
    </message>
    <message>
        <source>Replace what changed on the service?</source>
        <translation>Remplacer ce qui a changé sur le service ?</translation>
    </message>
    <message>
        <source>Changed on the service since this computer's copy was downloaded or sent:
%1

Replace: this computer's copy replaces them, and the changes made on the service are lost. Keep: they stay as they are on the service; the rest is uploaded.</source>
        <translation>Modifié sur le service depuis que la copie de cet ordinateur a été téléchargée ou envoyée :
%1

Remplacer : la copie de cet ordinateur les remplace, et les modifications faites sur le service sont perdues. Garder : elles restent telles quelles sur le service ; le reste est envoyé.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Garder</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
</context>
<context>
    <name>TopicManagerRemoval</name>
    <message>
        <source>Do you want to remove this topic from the service? The copy on this computer is kept.</source>
        <translation>Veux-tu retirer ce sujet du service ? La copie sur cet ordinateur est gardée.</translation>
    </message>
    <message>
        <source>Do you want to remove these %1 topics from the service? The copies on this computer are kept.</source>
        <translation>Veux-tu retirer ces %1 sujets du service ? Les copies sur cet ordinateur sont gardées.</translation>
    </message>
    <message>
        <source>Remove from Tesyra Cloud</source>
        <translation>Retirer de Tesyra Cloud</translation>
    </message>
</context>
<context>
    <name>TopicPageBar</name>
    <message>
        <source>Background image</source>
        <translation>Image de fond</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Colonnes</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.gif *.svg *.bmp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.gif *.svg *.bmp)</translation>
    </message>
    <message>
        <source>Input text</source>
        <translation>Texte à saisir</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Lien</translation>
    </message>
    <message>
        <source>No image</source>
        <translation>Pas d'image</translation>
    </message>
    <message>
        <source>Page colour</source>
        <translation>Couleur de la page</translation>
    </message>
    <message>
        <source>Please choose an image</source>
        <translation>Veuillez choisir une image</translation>
    </message>
    <message>
        <source>Quiz</source>
        <translation>Quiz</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Lignes</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
</context>
<context>
    <name>TopicPageEditing</name>
    <message>
        <source>Answer %1</source>
        <translation>Réponse %1</translation>
    </message>
    <message>
        <source>Not every block found a free place on this page: %1 of %2 pasted.</source>
        <translation>Tous les blocs n'ont pas trouvé de place libre sur cette page : %1 sur %2 collés.</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>The cells there are taken by other blocks: the block stays where it was.</source>
        <translation>Les cases à cet endroit sont prises par d'autres blocs : le bloc reste à sa place.</translation>
    </message>
    <message>
        <source>There is no free cell on this page for a new block.</source>
        <translation>Il n'y a pas de case libre sur cette page pour un nouveau bloc.</translation>
    </message>
    <message>
        <source>There is no free place on this page for the pasted block: nothing was pasted.</source>
        <translation>Il n'y a pas de place libre sur cette page pour le bloc collé : rien n'a été collé.</translation>
    </message>
    <message>
        <source>There is no room for every block on the new grid: the grid stays as it was.</source>
        <translation>Il n'y a pas de place pour tous les blocs sur la nouvelle grille : la grille reste telle qu'elle était.</translation>
    </message>
    <message>
        <source>paste blocks</source>
        <translation>coller des blocs</translation>
    </message>
    <message>
        <source>update column count</source>
        <translation>modifier le nombre de colonnes</translation>
    </message>
    <message>
        <source>update row count</source>
        <translation>modifier le nombre de lignes</translation>
    </message>
</context>
<context>
    <name>TopicPageEditor</name>
    <message>
        <source>No page: add one</source>
        <translation>Aucune page : ajoutez-en une</translation>
    </message>
    <message>
        <source>No page</source>
        <translation>Aucune page</translation>
    </message>
    <message>
        <source>The picture %1 cannot be added to the course.</source>
        <translation>L'image %1 ne peut pas être ajoutée au cours.</translation>
    </message>
</context>
<context>
    <name>TopicPageList</name>
    <message>
        <source>Add page</source>
        <translation>Ajouter une page</translation>
    </message>
    <message>
        <source>Copy page</source>
        <translation>Copier la page</translation>
    </message>
    <message>
        <source>Move page down</source>
        <translation>Descendre la page</translation>
    </message>
    <message>
        <source>Move page up</source>
        <translation>Monter la page</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Remove page</source>
        <translation>Supprimer la page</translation>
    </message>
</context>
<context>
    <name>TopicPagePreview</name>
    <message>
        <source>Close the preview</source>
        <translation>Fermer l'aperçu</translation>
    </message>
</context>
<context>
    <name>TopicPageView</name>
    <message>
        <source>1 version</source>
        <translation>1 version</translation>
    </message>
    <message>
        <source>%1 versions</source>
        <translation>%1 versions</translation>
    </message>
</context>
<context>
    <name>TopicView</name>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>This course cannot be opened</source>
        <translation>Ce cours ne peut pas être ouvert</translation>
    </message>
    <message>
        <source>This topic already has nine versions, the most it can have</source>
        <translation>Ce sujet a déjà neuf versions, le plus qu’il puisse avoir</translation>
    </message>
    <message>
        <source>The new version cannot be made</source>
        <translation>La nouvelle version ne peut pas être créée</translation>
    </message>
    <message>
        <source>This course cannot be read and is shown read-only: %1</source>
        <translation>Ce cours ne peut pas être lu et s’affiche en lecture seule : %1</translation>
    </message>
    <message>
        <source>This course cannot be saved: it could not be read (%1).</source>
        <translation>Ce cours ne peut pas être enregistré : il n’a pas pu être lu (%1).</translation>
    </message>
    <message>
        <source>Leave without saving?</source>
        <translation>Quitter sans enregistrer ?</translation>
    </message>
    <message>
        <source>The changes to this course cannot be saved and will be lost.</source>
        <translation>Les modifications de ce cours ne peuvent pas être enregistrées et seront perdues.</translation>
    </message>
</context>
<context>
    <name>TopicViewToolBar</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>lecture seule</translation>
    </message>
    <message>
        <source>Copy block</source>
        <translation>Copier le bloc</translation>
    </message>
    <message>
        <source>Its pages are removed from the topic.</source>
        <translation>Ses pages sont retirées du sujet.</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Nouvelle version</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir %1</translation>
    </message>
    <message>
        <source>Remove block</source>
        <translation>Supprimer le bloc</translation>
    </message>
    <message>
        <source>Remove version %1</source>
        <translation>Supprimer la version %1</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annuler %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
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
    <message>
        <source>The content service cannot be reached, so no update could be looked for. Check the connection and try again later.</source>
        <translation>Le service de contenu est injoignable : aucune mise à jour n'a donc pu être recherchée. Vérifiez la connexion et réessayez plus tard.</translation>
    </message>
</context>
<context>
    <name>Util</name>
    <message>
        <source>The picture %1 cannot be added: the file is empty.</source>
        <translation>L'image %1 ne peut pas être ajoutée : le fichier est vide.</translation>
    </message>
    <message>
        <source>The picture %1 cannot be added: it is not an image in a format that can be shown.</source>
        <translation>L'image %1 ne peut pas être ajoutée : ce n'est pas une image dans un format qui peut être affiché.</translation>
    </message>
    <message>
        <source>The picture %1 cannot be added: it is too large to be shown.</source>
        <translation>L'image %1 ne peut pas être ajoutée : elle est trop grande pour être affichée.</translation>
    </message>
    <message>
        <source>The picture %1 cannot be added: it uses files outside itself.</source>
        <translation>L'image %1 ne peut pas être ajoutée : elle utilise des fichiers extérieurs à elle-même.</translation>
    </message>
    <message>
        <source>The picture %1 cannot be added: the image is damaged or incomplete.</source>
        <translation>L'image %1 ne peut pas être ajoutée : l'image est endommagée ou incomplète.</translation>
    </message>
    <message>
        <source>The picture %1 cannot be added: the file cannot be read.</source>
        <translation>L'image %1 ne peut pas être ajoutée : le fichier ne peut pas être lu.</translation>
    </message>
</context>
<context>
    <name>WebviewPage</name>
    <message>
        <source>This address cannot be opened: only web addresses (http or https) are allowed.</source>
        <translation>Cette adresse ne peut pas être ouverte : seules les adresses web (http ou https) sont autorisées.</translation>
    </message>
    <message>
        <source>Web pages cannot be shown: the web view module is missing.</source>
        <translation>Les pages web ne peuvent pas être affichées : le module d'affichage web est absent.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>%1 is now connected</source>
        <translation>%1 est maintenant connecté</translation>
    </message>
    <message>
        <source>%1 is offline</source>
        <translation>%1 est hors ligne</translation>
    </message>
    <message>
        <source>Connection to server</source>
        <translation>Connexion au serveur</translation>
    </message>
    <message>
        <source>Connection local</source>
        <translation>Connexion locale</translation>
    </message>
    <message>
        <source>The topic could not be saved: %1</source>
        <translation>Le sujet n'a pas pu être enregistré : %1</translation>
    </message>
</context>
<context>
    <name>tesyra::Translator</name>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Announcement</source>
        <translation>Annonce</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Questionnaire</source>
        <translation>Questionnaire</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Level 1</source>
        <translation>Niveau 1</translation>
    </message>
    <message>
        <source>Level 2</source>
        <translation>Niveau 2</translation>
    </message>
    <message>
        <source>Level 3</source>
        <translation>Niveau 3</translation>
    </message>
    <message>
        <source>Demo</source>
        <translation>Démo</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>Élève</translation>
    </message>
    <message>
        <source>Teacher</source>
        <translation>Enseignant</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrateur</translation>
    </message>
    <message>
        <source>This text is too large to be shown.</source>
        <translation>Ce texte est trop grand pour être affiché.</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Débogage</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Fatal</source>
        <translation>Fatal</translation>
    </message>
    <message>
        <source>%1 day </source>
        <translation>%1 jour </translation>
    </message>
    <message>
        <source>%1 days </source>
        <translation>%1 jours </translation>
    </message>
    <message>
        <source>%1 hour </source>
        <translation>%1 heure </translation>
    </message>
    <message>
        <source>%1 hours </source>
        <translation>%1 heures </translation>
    </message>
    <message>
        <source>%1 min </source>
        <translation>%1 min </translation>
    </message>
    <message>
        <source>%1 sec </source>
        <translation>%1 s </translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>0 ms</source>
        <translation>0 ms</translation>
    </message>
    <message>
        <source>0 s</source>
        <translation>0 s</translation>
    </message>
    <message>
        <source>.%1</source>
        <translation>,%1</translation>
    </message>
    <message>
        <source>The answer is RIGHT.</source>
        <translation>La réponse est JUSTE.</translation>
    </message>
    <message>
        <source>The answer is WRONG.</source>
        <translation>La réponse est FAUSSE.</translation>
    </message>
    <message>
        <source>The answer is %1.</source>
        <translation>La réponse est %1.</translation>
    </message>
    <message>
        <source>No answer is valid.</source>
        <translation>Aucune réponse n'est valable.</translation>
    </message>
    <message>
        <source>The answers are %1.</source>
        <translation>Les réponses sont %1.</translation>
    </message>
    <message>
        <source>Tesyra is up to date (%1)</source>
        <translation>Tesyra est à jour (%1)</translation>
    </message>
    <message>
        <source>Cannot download the new version: "%1" is not a web address</source>
        <translation>Impossible de télécharger la nouvelle version : « %1 » n'est pas une adresse web</translation>
    </message>
    <message>
        <source>Cannot download the new version: no temporary folder</source>
        <translation>Impossible de télécharger la nouvelle version : aucun dossier temporaire</translation>
    </message>
    <message>
        <source>Cannot call %1
HTTP status %2</source>
        <translation>Impossible d'appeler %1
Statut HTTP %2</translation>
    </message>
    <message>
        <source>Cannot call %1
The answered version "%2" is not a version number</source>
        <translation>Impossible d'appeler %1
La version reçue « %2 » n'est pas un numéro de version</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>Cannot write %1 : %2</source>
        <translation>Impossible d'écrire %1 : %2</translation>
    </message>
    <message>
        <source>Cannot write %1 : the disk is full</source>
        <translation>Impossible d'écrire %1 : le disque est plein</translation>
    </message>
    <message>
        <source>Cannot call %1
The answer is larger than %2 MB</source>
        <translation>Impossible d'appeler %1
La réponse dépasse %2 Mo</translation>
    </message>
    <message>
        <source>%1 is not the file downloaded for version %2: download it again</source>
        <translation>%1 n'est pas le fichier téléchargé pour la version %2 : téléchargez-le à nouveau</translation>
    </message>
    <message>
        <source>The new version %1 was downloaded to %2. Install it from there.</source>
        <translation>La nouvelle version %1 a été téléchargée dans %2. Installez-la depuis cet emplacement.</translation>
    </message>
    <message>
        <source>Cannot start %1</source>
        <translation>Impossible de lancer %1</translation>
    </message>
    <message>
        <source>No answer and no progress for %1 ms, request given up</source>
        <translation>Aucune réponse ni progression depuis %1 ms, requête abandonnée</translation>
    </message>
    <message>
        <source>Category is empty (internal error)</source>
        <translation>La catégorie est vide (erreur interne)</translation>
    </message>
    <message>
        <source>Course is empty (internal error)</source>
        <translation>Le cours est vide (erreur interne)</translation>
    </message>
    <message>
        <source>Package path is no exists</source>
        <translation>Le chemin du paquet n'existe pas</translation>
    </message>
    <message>
        <source>Package is empty (internal error)</source>
        <translation>Le paquet est vide (erreur interne)</translation>
    </message>
    <message>
        <source>Cannot create course archive : %1</source>
        <translation>Impossible de créer l'archive du cours : %1</translation>
    </message>
    <message>
        <source>Cannot call %1
Cannot open file %2</source>
        <translation>Impossible d'appeler %1
Impossible d'ouvrir le fichier %2</translation>
    </message>
    <message>
        <source>Initialize download process ...</source>
        <translation>Préparation du téléchargement ...</translation>
    </message>
    <message>
        <source>Downloading %1 ...</source>
        <translation>Téléchargement de %1 ...</translation>
    </message>
    <message>
        <source>%1, version %2</source>
        <translation>%1, version %2</translation>
    </message>
    <message>
        <source>%1, versions %2</source>
        <translation>%1, versions %2</translation>
    </message>
    <message>
        <source>Downloading %1 [course %2/%3] ...</source>
        <translation>Téléchargement de %1 [cours %2/%3] ...</translation>
    </message>
    <message>
        <source>Cannot download version %1 of topic %2 : no archive path for %3</source>
        <translation>Impossible de télécharger la version %1 du sujet %2 : aucun chemin d'archive pour %3</translation>
    </message>
    <message>
        <source>Cannot download version %1 of topic %2 : %3</source>
        <translation>Impossible de télécharger la version %1 du sujet %2 : %3</translation>
    </message>
    <message>
        <source>its copy on the service could not be read</source>
        <translation>sa copie sur le service n'a pas pu être lue</translation>
    </message>
    <message>
        <source>Download incomplete. Not downloaded: %1.</source>
        <translation>Téléchargement incomplet. Non téléchargé : %1.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>the service failed: HTTP %1</source>
        <translation>le service a échoué : HTTP %1</translation>
    </message>
    <message>
        <source>the service sent a damaged course</source>
        <translation>le service a envoyé un cours abîmé</translation>
    </message>
    <message>
        <source>the service sent a damaged course (%1)</source>
        <translation>le service a envoyé un cours abîmé (%1)</translation>
    </message>
    <message>
        <source>entry %1 is damaged</source>
        <translation>l'entrée %1 est abîmée</translation>
    </message>
    <message>
        <source>Download failed: the topics cannot be saved on this computer (%1). Nothing was added or replaced.</source>
        <translation>Échec du téléchargement : les sujets ne peuvent pas être enregistrés sur cet ordinateur (%1). Rien n'a été ajouté ni remplacé.</translation>
    </message>
    <message>
        <source>the model cannot be written</source>
        <translation>le modèle ne peut pas être écrit</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>The course file is damaged.</source>
        <translation>Le fichier du cours est abîmé.</translation>
    </message>
    <message>
        <source>The course unpacks to far more data than a course may hold.</source>
        <translation>Le cours se décompresse en bien plus de données qu'un cours ne peut en contenir.</translation>
    </message>
    <message>
        <source>The course's content is nested too deeply to be read.</source>
        <translation>Le contenu du cours est imbriqué trop profondément pour être lu.</translation>
    </message>
    <message>
        <source>The course's content is too large to be read.</source>
        <translation>Le contenu du cours est trop volumineux pour être lu.</translation>
    </message>
    <message>
        <source>The content service cannot be reached. Not downloaded: %1. Check the connection and try again; the topics on this computer are not affected.</source>
        <translation>Le service de contenus est injoignable. Non téléchargé : %1. Vérifiez la connexion et réessayez ; les sujets de cet ordinateur ne sont pas touchés.</translation>
    </message>
    <message>
        <source>Cannot save the user model after the download</source>
        <translation>Impossible d'enregistrer le modèle de l'utilisateur après le téléchargement</translation>
    </message>
    <message>
        <source>Kid is empty (internal error)</source>
        <translation>L'enfant est vide (erreur interne)</translation>
    </message>
    <message>
        <source>Cannot download course archive : %1</source>
        <translation>Impossible de télécharger l'archive du cours : %1</translation>
    </message>
    <message>
        <source>no folder can be named after %1</source>
        <translation>aucun dossier ne peut porter le nom %1</translation>
    </message>
    <message>
        <source>Cannot read course archive : %1</source>
        <translation>Impossible de lire l'archive du cours : %1</translation>
    </message>
    <message>
        <source>not a file name</source>
        <translation>ce n'est pas un nom de fichier</translation>
    </message>
    <message>
        <source>the earlier results cannot be read nor moved aside</source>
        <translation>les résultats précédents ne peuvent être ni lus ni mis de côté</translation>
    </message>
    <message>
        <source>Topic is empty (internal error)</source>
        <translation>Le sujet est vide (erreur interne)</translation>
    </message>
    <message>
        <source>Initialize upload process ...</source>
        <translation>Préparation de l'envoi ...</translation>
    </message>
    <message>
        <source>the service gave no identifier</source>
        <translation>le service n'a donné aucun identifiant</translation>
    </message>
    <message>
        <source>Uploading %1 ...</source>
        <translation>Envoi de %1 ...</translation>
    </message>
    <message>
        <source>Cannot upload topic %1 : %2</source>
        <translation>Impossible d'envoyer le sujet %1 : %2</translation>
    </message>
    <message>
        <source>Cannot remove course %1 of topic %2 : %3</source>
        <translation>Impossible de supprimer le cours %1 du sujet %2 : %3</translation>
    </message>
    <message>
        <source>Uploading %1 [course %2/%3] ...</source>
        <translation>Envoi de %1 [cours %2/%3] ...</translation>
    </message>
    <message>
        <source>no archive path for %1</source>
        <translation>aucun chemin d'archive pour %1</translation>
    </message>
    <message>
        <source>Cannot upload version %1 of topic %2 : %3</source>
        <translation>Impossible d'envoyer la version %1 du sujet %2 : %3</translation>
    </message>
    <message>
        <source>Not replaced, as changed on the service since this computer's copy: %1. Refresh the list and upload again to choose.</source>
        <translation>Non remplacé, car modifié sur le service depuis la copie de cet ordinateur : %1. Actualise la liste et envoie de nouveau pour choisir.</translation>
    </message>
    <message>
        <source>Cannot save the user model after the upload</source>
        <translation>Impossible d'enregistrer le modèle de l'utilisateur après l'envoi</translation>
    </message>
    <message>
        <source>Archive %1 is empty</source>
        <translation>L'archive %1 est vide</translation>
    </message>
    <message>
        <source>Cannot open archive file %1</source>
        <translation>Impossible d'ouvrir l'archive %1</translation>
    </message>
    <message>
        <source>Cannot extract %1</source>
        <translation>Impossible d'extraire %1</translation>
    </message>
    <message>
        <source>Cannot extract %1 : the archive holds more than %2 entries</source>
        <translation>Impossible d'extraire %1 : l'archive contient plus de %2 entrées</translation>
    </message>
    <message>
        <source>the archive unpacks to more than %1 bytes</source>
        <translation>l'archive décompressée dépasse %1 octets</translation>
    </message>
    <message>
        <source>'data.json' is larger than %1 bytes</source>
        <translation>« data.json » dépasse %1 octets</translation>
    </message>
    <message>
        <source>entry %1 expands more than %2 times</source>
        <translation>l'entrée %1 grossit plus de %2 fois</translation>
    </message>
    <message>
        <source>Cannot extract %1 : %2</source>
        <translation>Impossible d'extraire %1 : %2</translation>
    </message>
    <message>
        <source>Cannot read archive file %1</source>
        <translation>Impossible de lire l'archive %1</translation>
    </message>
    <message>
        <source>Cannot find 'data.json' in archive %1</source>
        <translation>Impossible de trouver « data.json » dans l'archive %1</translation>
    </message>
    <message>
        <source>Cannot open 'data.json' in archive %1</source>
        <translation>Impossible d'ouvrir « data.json » dans l'archive %1</translation>
    </message>
    <message>
        <source>Cannot read 'data.json' in archive %1 : invalid format </source>
        <translation>Impossible de lire « data.json » dans l'archive %1 : format invalide </translation>
    </message>
    <message>
        <source>Cannot read 'data.json' in archive %1 : %2</source>
        <translation>Impossible de lire « data.json » dans l'archive %1 : %2</translation>
    </message>
    <message>
        <source>Cannot create folder %1</source>
        <translation>Impossible de créer le dossier %1</translation>
    </message>
    <message>
        <source>Cannot open file %1 in write mode</source>
        <translation>Impossible d'ouvrir le fichier %1 en écriture</translation>
    </message>
    <message>
        <source>Cannot compress directory %1 to %2</source>
        <translation>Impossible de compresser le dossier %1 vers %2</translation>
    </message>
    <message>
        <source>Cannot read file %1</source>
        <translation>Impossible de lire le fichier %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Cannot call %1
The answer ended after %2 of %3 bytes</source>
        <translation>Impossible d'appeler %1
La réponse s'est arrêtée après %2 octets sur %3</translation>
    </message>
    <message>
        <source>Cannot call %1
%2</source>
        <translation>Impossible d'appeler %1
%2</translation>
    </message>
    <message>
        <source>%1 - %2 of %3, %4 left</source>
        <translation>%1 - %2 sur %3, encore %4</translation>
    </message>
    <message>
        <source>Cannot read response from host %1 : json data malformed offset %2 - %3</source>
        <translation>Impossible de lire la réponse de l'hôte %1 : données JSON mal formées à la position %2 - %3</translation>
    </message>
    <message>
        <source>Cannot read response from host %1 : json data malformed</source>
        <translation>Impossible de lire la réponse de l'hôte %1 : données JSON mal formées</translation>
    </message>
    <message>
        <source>Cannot open %1 : %2</source>
        <translation>Impossible d'ouvrir %1 : %2</translation>
    </message>
    <message>
        <source>add block %1</source>
        <translation>ajout du bloc %1</translation>
    </message>
    <message>
        <source>remove block %1</source>
        <translation>suppression du bloc %1</translation>
    </message>
    <message>
        <source>update block %1</source>
        <translation>modification du bloc %1</translation>
    </message>
    <message>
        <source>add page %1</source>
        <translation>ajout de la page %1</translation>
    </message>
    <message>
        <source>move page %1</source>
        <translation>déplacement de la page %1</translation>
    </message>
    <message>
        <source>remove page %1</source>
        <translation>suppression de la page %1</translation>
    </message>
    <message>
        <source>update column count</source>
        <translation>modification du nombre de colonnes</translation>
    </message>
    <message>
        <source>update row count</source>
        <translation>modification du nombre de lignes</translation>
    </message>
    <message>
        <source>update page color</source>
        <translation>modification de la couleur de la page</translation>
    </message>
    <message>
        <source>update page image</source>
        <translation>modification de l'image de la page</translation>
    </message>
    <message>
        <source>Portable version</source>
        <translation>Version portable</translation>
    </message>
    <message>
        <source>the earlier results cannot be copied</source>
        <translation>les résultats précédents ne peuvent pas être copiés</translation>
    </message>
</context>
<context>
    <name>tesyra::gui::DocumentHandler</name>
    <message>
        <source>Cannot save: </source>
        <translation>Impossible d'enregistrer : </translation>
    </message>
    <message>
        <source>This text is too large to be shown.</source>
        <translation>Ce texte est trop grand pour être affiché.</translation>
    </message>
</context>
<context>
    <name>tesyra::gui::qml::WebEngineCheck</name>
    <message>
        <source>Web pages cannot be shown when the program runs as the administrator (root).</source>
        <translation>Les pages web ne peuvent pas être affichées quand le programme tourne en administrateur (root).</translation>
    </message>
    <message>
        <source>Web pages cannot be shown: the web engine's helper program (QtWebEngineProcess) is missing.</source>
        <translation>Les pages web ne peuvent pas être affichées : le programme auxiliaire du moteur web (QtWebEngineProcess) est absent.</translation>
    </message>
    <message>
        <source>Web pages cannot be shown: the web engine's resource files are missing.</source>
        <translation>Les pages web ne peuvent pas être affichées : les fichiers de ressources du moteur web sont absents.</translation>
    </message>
</context>
</TS>