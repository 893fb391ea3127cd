// Screenshot scenes of the wizards ("30-wizards…") follow in this file.
